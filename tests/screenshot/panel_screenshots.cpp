// Shows the panels in a real window (under Xvfb) and saves one picture of each view:
// main.png (MAIN alone), param.png (MAIN with PARAM), live.png (MAIN with LIVE).
// Usage: panel_screenshots <output folder>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <cstdio>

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
  for (const char* name :
       {"SetComPort", "Rescan", "CommOnOff", "Param", "Store", "Load", "Live", "Info", "Exit",
        "MainTimer", "DoPrmEvent", "SetForcedFunction", "Record", "Plot", "AutoReconnect"}) {
    ui::RegisterCtrlCallback(name, Ignore);
  }
  ui::RegisterPanelCallback("DlgGenericPanel", IgnorePanel);
}

// The panels as the program shows them when idle: debug lines and progress bar hidden, every
// parameter dimmed, the two send buttons the program never offers hidden.
void LookAsTheProgram(int main, int param) {
  for (int id = MainCtl::TMdebug1; id <= MainCtl::TMdebug5; ++id) {
    ui::SetCtrlAttribute(main, id, ui::ATTR_VISIBLE, 0);
  }
  ui::SetCtrlAttribute(main, MainCtl::NSprogressBar, ui::ATTR_VISIBLE, 0);
  ui::SetPanelAttribute(main, ui::ATTR_TITLE, "Orvane_USER 0004 pc-AC");
  ui::InsertListItem(main, MainCtl::RINGport, -1, "COM7", 7);
  for (const screen::ControlSpec& spec : ParamCtl::kControls) {
    if (spec.kind != screen::Kind::Button) ui::SetCtrlAttribute(param, spec.id, ui::ATTR_DIMMED, 1);
  }
  ui::SetCtrlAttribute(param, ParamCtl::CBsendCalib, ui::ATTR_VISIBLE, 0);
  ui::SetCtrlAttribute(param, ParamCtl::CBsendInfo, ui::ATTR_VISIBLE, 0);
}

QWidget* ShownWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}

bool Save(const QString& folder, const char* name) {
  QWidget* window = ShownWindow();
  if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return false;
  ui::ProcessSystemEvents();
  const QPixmap picture = window->grab();
  const QString path = QDir(folder).filePath(QString::fromLatin1(name));
  if (picture.width() == 0 || picture.height() == 0 || !picture.save(path)) {
    std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s: %dx%d\n", qPrintable(path), picture.width(), picture.height());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  if (ui::InitRunTime(argc, argv) != 0) return 1;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  RegisterLookOnlyCallbacks();
  const int main = ui::LoadPanel(0, ORVANE_SCREEN_UIR, screen::MAIN);
  const int param = main > 0 ? ui::LoadPanel(main, ORVANE_SCREEN_UIR, screen::PARAM) : -1;
  const int live = main > 0 ? ui::LoadPanel(main, ORVANE_SCREEN_UIR, screen::LIVE) : -1;
  if (main <= 0 || param <= 0 || live <= 0) {
    std::fprintf(stderr, "cannot load the panels from %s\n", ORVANE_SCREEN_UIR);
    return 1;
  }
  ui::SetCtrlAttribute(main, MainCtl::TIMglobal, ui::ATTR_ENABLED, 0);
  LookAsTheProgram(main, param);

  bool ok = ui::DisplayPanel(main) == 0 && Save(folder, "main.png");
  ok = ok && ui::DisplayPanel(param) == 0 && Save(folder, "param.png");
  ok = ok && ui::HidePanel(param) == 0 && ui::DisplayPanel(live) == 0 && Save(folder, "live.png");
  ui::CloseRunTime();
  return ok ? 0 : 1;
}
