// Run by the build on the panel resource it made: checks the resource's forms as the program's
// start-up would, all but the callbacks, and writes a source file that vouches for those bytes
// (their digest) and names the callbacks the running program must still have registered, so the
// program need not read the forms twice as it starts. A resource with a fault is vouched for by
// no digest: the program then checks it as it starts and reports the fault there, as it does for
// any resource it was not built with.
//
// Usage: check_panel_resource SCREEN_UIR OUTPUT_CPP
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

#include "platform/form_check.h"

namespace {

using platform::detail::FormCallbacks;

QString CArray(const char* name, const QStringList& values) {
  QString text = QStringLiteral("constexpr std::array<const char*, %1> %2 = {")
                     .arg(values.size())
                     .arg(QString::fromLatin1(name));
  for (const QString& value : values) text += QStringLiteral("\"%1\", ").arg(value);
  return text + QStringLiteral("};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: check_panel_resource SCREEN_UIR OUTPUT_CPP\n");
    return 2;
  }
  const QString uirPath = QString::fromLocal8Bit(argv[1]);
  FormCallbacks named;
  const QString fault = platform::detail::CheckForms(
      uirPath, [](const auto&) { return true; }, &named);
  QByteArray digest;
  if (fault.isEmpty()) {
    digest = platform::detail::ResourceDigest(uirPath);
  } else {
    std::fprintf(stderr, "warning: %s\n", fault.toLocal8Bit().constData());
  }
  named.control.sort();
  named.panel.sort();
  QSaveFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly)) return 1;
  QTextStream text(&out);
  text << "// Written by check_panel_resource when the program was built.\n"
       << "#include <array>\n\n#include \"app/checked_panel_resource.h\"\n\nnamespace {\n\n"
       << CArray("kControlCallbacks", named.control) << CArray("kPanelCallbacks", named.panel)
       << "\n}  // namespace\n\n"
       << "const platform::CheckedResource kCheckedPanelResource{\"" << digest
       << "\", kControlCallbacks, kPanelCallbacks};\n";
  text.flush();
  return out.commit() ? 0 : 1;
}
