// Shows the panels in a real window (under Xvfb) and saves one picture of each view: main.png
// (MAIN alone), param.png (MAIN with PARAM), live.png (MAIN with LIVE); with "--scale 2" at twice
// the scale (main@2x.png, ...), with "--dark" on a dark colour scheme (main-dark.png, ...).
// Each view is also checked: no control shown smaller than it needs (nothing cut), and no scroll
// bar while the screen has room for the whole panel. Exit status 1 when a check fails.
// Usage: panel_screenshots <output folder> [--scale N] [--dark]
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dark_palette.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

// This program only looks at the panels: every callback the forms name does nothing.
int Ignore(int, int, int, void*, int, int) {
  return 0;
}
int IgnorePanel(int, int, void*, int, int) {
  return 0;
}

void RegisterLookOnlyCallbacks() {
  for (const char* name : {"SetComPort", "Rescan", "CommOnOff", "Param", "Store", "Load", "Live",
                           "Info", "Exit", "MainTimer", "DoPrmEvent", "SetForcedFunction", "Record",
                           "Plot", "AutoReconnect", "History"}) {
    platform::RegisterCtrlCallback(name, Ignore);
  }
  platform::RegisterPanelCallback("DlgGenericPanel", IgnorePanel);
}

// MAIN as the program shows it with the link open: debug lines and progress bar hidden, the link
// toggle green with black text.
void LookAsTheProgram(int main) {
  for (int id = MainCtl::TMdebug1; id <= MainCtl::TMdebug5; ++id) {
    platform::SetCtrlAttribute(main, id, platform::ATTR_VISIBLE, 0);
  }
  platform::SetCtrlAttribute(main, MainCtl::NSprogressBar, platform::ATTR_VISIBLE, 0);
  platform::SetPanelAttribute(main, platform::ATTR_TITLE, "Orvane_USER 0004 pc-AC");
  platform::InsertListItem(main, MainCtl::RINGport, -1, "COM7", 7);
  platform::SetCtrlVal(main, MainCtl::TBcom, 1);
  platform::SetCtrlAttribute(main, MainCtl::TBcom, platform::ATTR_ON_COLOR,
                             platform::MakeColor(0, 255, 0));
  platform::SetCtrlAttribute(main, MainCtl::TBcom, platform::ATTR_TEXT_COLOR,
                             platform::MakeColor(0, 0, 0));
  platform::SetCtrlVal(main, MainCtl::TMversion, "FW 0004 pc-AC");
  platform::SetCtrlVal(main, MainCtl::TMparName, "myset");
}

// Every parameter dimmed, the two send buttons the program never offers hidden, and a few rows
// in the bypass colours.
void LookAsTheProgramParam(int param) {
  for (const screen::ControlSpec& spec : ParamCtl::kControls) {
    if (spec.kind != screen::Kind::Button)
      platform::SetCtrlAttribute(param, spec.id, platform::ATTR_DIMMED, 1);
  }
  platform::SetCtrlAttribute(param, ParamCtl::CBsendCalib, platform::ATTR_VISIBLE, 0);
  platform::SetCtrlAttribute(param, ParamCtl::CBsendInfo, platform::ATTR_VISIBLE, 0);
  const int bypass = platform::MakeColor(190, 220, 240);
  platform::SetCtrlAttribute(param, ParamCtl::NUMvDriverOn, platform::ATTR_TEXT_BGCOLOR, bypass);
  platform::SetCtrlAttribute(param, ParamCtl::RINGmodeSelection, platform::ATTR_TEXT_BGCOLOR,
                             bypass);
  platform::SetCtrlAttribute(param, ParamCtl::TBresetByFreq, platform::ATTR_OFF_COLOR,
                             platform::MakeColor(140, 190, 230));
  platform::SetTableCellRangeAttribute(param, ParamCtl::TABiAcMax, platform::MakeRect(1, 1, 4, 1),
                                       platform::ATTR_TEXT_BGCOLOR, bypass);
}

// A few lamps lit, so both states show.
void LookAsTheProgramLive(int live) {
  for (int id : {LiveCtl::LEDenableStart, LiveCtl::LEDgeneration, LiveCtl::LEDsyncro}) {
    platform::SetCtrlVal(live, id, 1);
  }
}

QWidget* ShownWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}

// Nothing cut: every shown widget inside the panels is at least as large as it needs to be; no
// scroll bar while the window did not have to be cut down to the screen.
bool CheckView(QWidget* window, const char* view) {
  bool ok = true;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // The widgets of the forms; Qt's own parts inside them (qt_...) are sized by their owners.
    if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) {
      continue;
    }
    // A maximum size the form sets is the form's decision (a table of two rows is made short).
    const QSize need = w->minimumSizeHint().boundedTo(w->maximumSize());
    if (need.isValid() && (w->width() < need.width() || w->height() < need.height())) {
      std::fprintf(stderr, "%s: %s is %dx%d but needs %dx%d\n", view, qPrintable(w->objectName()),
                   w->width(), w->height(), need.width(), need.height());
      ok = false;
    }
  }
  const QSize room = window->screen()->availableGeometry().size();
  const bool hasRoom = window->width() + 16 < room.width() && window->height() + 40 < room.height();
  for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
    if (!area->isVisible() || !hasRoom) continue;
    if (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible()) {
      std::fprintf(stderr, "%s: a scroll bar is shown although the screen has room\n", view);
      ok = false;
    }
  }
  return ok;
}

bool Save(const QString& folder, const char* view, const QString& suffix) {
  QWidget* window = ShownWindow();
  if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return false;
  platform::ProcessSystemEvents();
  const bool checked = CheckView(window, view);
  const QPixmap picture = window->grab();
  const QString path = QDir(folder).filePath(QString::fromLatin1(view) + suffix + ".png");
  if (picture.width() == 0 || picture.height() == 0 || !picture.save(path)) {
    std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s: %dx%d (window %dx%d)\n", qPrintable(path), picture.width(), picture.height(),
              window->width(), window->height());
  return checked;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output folder> [--scale N] [--dark]\n", argv[0]);
    return 2;
  }
  QString suffix;
  bool dark = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      setenv("QT_SCALE_FACTOR", argv[++i], 1);  // read when the application object is made
      suffix += QStringLiteral("@%1x").arg(QString::fromLatin1(argv[i]));
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
      suffix += QStringLiteral("-dark");
    }
  }
  if (platform::InitRunTime(argc, argv) != 0) return 1;
  if (dark) QApplication::setPalette(testing_support::DarkPalette());
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  RegisterLookOnlyCallbacks();

  // In the program's order: MAIN shown first, PARAM and LIVE built after it.
  const int main = platform::LoadPanel(0, ORVANE_SCREEN_UIR, screen::MAIN);
  if (main <= 0) {
    std::fprintf(stderr, "cannot load MAIN from %s\n", ORVANE_SCREEN_UIR);
    return 1;
  }
  platform::SetCtrlAttribute(main, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
  LookAsTheProgram(main);
  bool ok = platform::DisplayPanel(main) == 0 && Save(folder, "main", suffix);
  const int param = platform::LoadPanel(main, ORVANE_SCREEN_UIR, screen::PARAM);
  const int live = platform::LoadPanel(main, ORVANE_SCREEN_UIR, screen::LIVE);
  if (param <= 0 || live <= 0) {
    std::fprintf(stderr, "cannot load PARAM and LIVE from %s\n", ORVANE_SCREEN_UIR);
    return 1;
  }
  LookAsTheProgramParam(param);
  LookAsTheProgramLive(live);
  ok = platform::DisplayPanel(param) == 0 && Save(folder, "param", suffix) && ok;
  ok = platform::HidePanel(param) == 0 && platform::DisplayPanel(live) == 0 &&
       Save(folder, "live", suffix) && ok;
  platform::CloseRunTime();
  return ok ? 0 : 1;
}
