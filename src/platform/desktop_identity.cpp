// The program as the desktop sees it: window class, menu entry and icon.
#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

#include "platform/loaded_panels.h"
#include "platform/start_up.h"

namespace platform {

namespace {

// The icon as rendered for the desktop's icon theme, one picture a size (icons/<N>x<N>/apps/).
QIcon BuiltInIcon(const QString& name) {
  QIcon icon;
  QDirIterator sizes(QStringLiteral(":/icons"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (sizes.hasNext())
    icon.addFile(sizes.next() + QStringLiteral("/apps/") + name + QStringLiteral(".png"));
  return icon;
}

// The program whose icon the windows are still to carry; empty once they carry it.
QString& IconStillToGive() {
  static QString name;
  return name;
}

}  // namespace

void IdentifyProgram(const char* name, const char* desktopId) {
  const QString program = QString::fromUtf8(name);
  // The window class is this name whatever the executable is called (a copy, a link).
  QCoreApplication::setApplicationName(program);
  QGuiApplication::setDesktopFileName(QString::fromUtf8(desktopId));
  // Reading the icon's pictures costs a tenth of MAIN's first paint: the windows get it right
  // after that paint, or before a message box that comes first (detail::GiveProgramIcon).
  IconStillToGive() = program;
}

namespace detail {

void GiveProgramIcon() {
  QString& name = IconStillToGive();
  if (name.isEmpty()) return;
  QGuiApplication::setWindowIcon(BuiltInIcon(name));
  name.clear();
}

}  // namespace detail

}  // namespace platform
