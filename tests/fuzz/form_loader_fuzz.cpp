// The form loader on a panel resource whose MAIN form is the fuzzer's bytes: a form is either
// refused (a negative handle) or built into a panel where every control of MAIN's list is there
// and answers; never a crash or a hang. The resource is written as the resource compiler writes
// one (format 1, uncompressed) with the program's other resource files beside the form, so the
// fuzzer's bytes reach the form reader itself.
#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "fuzz_check.h"
#include "platform/panel_frames.h"
#include "platform/ui.h"
#include "scratch_dir.h"
#include "screen.h"

namespace {

struct ResourceFile {
  std::u16string name;
  QByteArray bytes;
};

// Every file the program's resource holds beside the forms (the logo, which MAIN shows).
std::vector<ResourceFile> companions;
std::string uirPath;

void PutBE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The hash the resource tree keeps for each name, to find it by binary search.
std::uint32_t ResourceNameHash(const std::u16string& name) {
  std::uint32_t h = 0;
  for (char16_t c : name) {
    h = (h << 4) + c;
    h ^= (h & 0xf0000000u) >> 23;
    h &= 0x0fffffffu;
  }
  return h;
}

// A resource file with these files at its root.
std::vector<std::uint8_t> ResourceOf(std::vector<ResourceFile> files) {
  std::sort(files.begin(), files.end(), [](const ResourceFile& a, const ResourceFile& b) {
    return ResourceNameHash(a.name) < ResourceNameHash(b.name);
  });
  std::vector<std::uint8_t> tree, data, names;
  PutBE(tree, 0, 4);  // the root: a directory whose children are nodes 1 to n
  PutBE(tree, 0x02, 2);
  PutBE(tree, files.size(), 4);
  PutBE(tree, 1, 4);
  for (const ResourceFile& file : files) {
    PutBE(tree, names.size(), 4);  // plain data, any territory, language C
    PutBE(tree, 0x00, 2);
    PutBE(tree, 0, 2);
    PutBE(tree, 1, 2);
    PutBE(tree, data.size(), 4);
    PutBE(names, file.name.size(), 2);
    PutBE(names, ResourceNameHash(file.name), 4);
    for (char16_t c : file.name) PutBE(names, c, 2);
    PutBE(data, static_cast<std::uint64_t>(file.bytes.size()), 4);
    data.insert(data.end(), file.bytes.begin(), file.bytes.end());
  }
  constexpr std::size_t kHeader = 20;
  std::vector<std::uint8_t> out = {'q', 'r', 'e', 's'};
  PutBE(out, 1, 4);
  PutBE(out, kHeader, 4);                              // tree
  PutBE(out, kHeader + tree.size(), 4);                // data
  PutBE(out, kHeader + tree.size() + data.size(), 4);  // names
  out.insert(out.end(), tree.begin(), tree.end());
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

// The files of the program's resource list that are not forms, flat at the root as they are.
void ReadCompanions() {
  const QString dir = QStringLiteral(ORVANE_RESOURCES_DIR);
  QFile qrc(dir + QStringLiteral("/screen.qrc"));
  if (!qrc.open(QIODevice::ReadOnly)) std::abort();
  QXmlStreamReader xml(&qrc);
  while (xml.readNextStartElement() || !xml.atEnd()) {
    if (xml.name() != QLatin1String("file")) continue;
    const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
    const QString path = xml.readElementText();
    const QString name = alias.isEmpty() ? path : alias;
    if (name.endsWith(QLatin1String(".ui"))) continue;
    if (name.contains(QLatin1Char('/'))) std::abort();  // only a flat resource is written here
    QFile file(dir + QLatin1Char('/') + path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    companions.push_back({name.toStdU16String(), file.readAll()});
  }
}

int LoadMainFrom(const std::uint8_t* form, std::size_t size) {
  std::vector<ResourceFile> files = companions;
  files.push_back(
      {u"MAIN.ui", QByteArray(reinterpret_cast<const char*>(form), static_cast<qsizetype>(size))});
  const std::vector<std::uint8_t> resource = ResourceOf(std::move(files));
  {
    std::ofstream out(uirPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(resource.data()),
              static_cast<std::streamsize>(resource.size()));
  }
  return platform::LoadPanel(0, uirPath.c_str(), screen::MAIN);
}

void CheckBuiltPanel(int panel) {
  for (const screen::ControlSpec& control : MainCtl::kControls) {
    if (control.kind == screen::Kind::Timer) continue;
    int dimmed = -1;
    FUZZ_CHECK(platform::GetCtrlAttribute(panel, control.id, platform::ATTR_DIMMED, &dimmed) >= 0);
    FUZZ_CHECK(dimmed == 0 || dimmed == 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (platform::InitRunTime(*argc, *argv) != 0) std::abort();
  RegisterCallbacks();
  uirPath = fuzz::ScratchDir() + "/screen.uir";
  ReadCompanions();
  // The program's own MAIN form must load through the resource written here, or every input
  // would only ever test the refusal.
  QFile form(QStringLiteral(ORVANE_RESOURCES_DIR "/main.ui"));
  if (!form.open(QIODevice::ReadOnly)) std::abort();
  const QByteArray bytes = form.readAll();
  const int panel = LoadMainFrom(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 static_cast<std::size_t>(bytes.size()));
  FUZZ_CHECK(panel > 0);
  CheckBuiltPanel(panel);
  platform::detail::DiscardAllPanels();
  // At exit the panels go first, while the run-time's tables and the application still exist.
  std::atexit(platform::CloseRunTime);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int panel = LoadMainFrom(data, size);
  if (panel > 0) CheckBuiltPanel(panel);
  platform::detail::DiscardAllPanels();
  return 0;
}
