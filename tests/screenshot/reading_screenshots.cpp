// Pictures of what a technician reads off the panels, in real windows (under Xvfb) against
// orvane-sim, in the light and in the dark scheme: the monitor with an alarm and a warning lit,
// the monitor after the link was lost, a field's details on hover, the fields differing from their
// defaults, and a refused file's message with its details open.
// Usage: reading_screenshots <output folder> [--dark]
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <fstream>
#include <functional>

#include "app/com_port.h"
#include "app/connection.h"
#include "app/live_poll.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/par_files.h"
#include "app/param_panel.h"
#include "app/settings.h"
#include "app/startup.h"
#include "core/records.h"
#include "dark_palette.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"
#include "screenshot_file.h"
#include "sim_process.h"

namespace {

constexpr int kComPort = 7;

QString folder;

bool Save(const QPixmap& picture, const QString& name) {
  return testing_support::SavePicture(picture, folder, name);
}

QWidget* Shown(const char* name) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  return nullptr;
}

QWidget* MainWindow() {
  return Shown("MAIN")->window();
}

// Runs the program's own event loop (timer and all) for `ms`, then saves the main window.
bool SaveAfter(int ms, const QString& name) {
  QTimer::singleShot(ms, [] { platform::QuitUserInterface(0); });
  platform::RunUserInterface();
  return QTest::qWaitForWindowExposed(MainWindow()) && Save(MainWindow()->grab(), name);
}

bool Monitor(testing_support::SimProcess& sim, const QString& suffix) {
  platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, kComPort);
  CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  if (!fCommOpen) return false;
  sim.command("set alarm 2");    // Over Load
  sim.command("set warning 1");  // HI Current
  Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
  bool ok = SaveAfter(2000, "live_alarm" + suffix + ".png");
  CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  ok = SaveAfter(1000, "live_link_lost" + suffix + ".png") && ok;
  sim.command("set alarm 0");
  sim.command("set warning 0");
  return ok;
}

// A marked field with the pointer over it: the tooltip tells the field's range, default and stored
// integer, and what the colour means.
bool BypassTooltip(const QString& suffix) {
  Param(hMainPanel, MainCtl::CBparam, platform::EVENT_COMMIT, nullptr, 0, 0);
  ByPassMask[2] = 1;  // NUMvDriverOn
  ScatterParPanel();
  QWidget* field = Shown("NUMvDriverOn");
  if (field == nullptr) return false;
  platform::ProcessSystemEvents();
  QToolTip::showText(field->mapToGlobal(field->rect().center()), field->toolTip(), field);
  QTest::qWait(300);
  const QRect around = field->window()->geometry();
  const bool ok =
      Save(field->screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height()),
           "tooltip" + suffix + ".png");
  QToolTip::hideText();
  ByPassMask[2] = 0;
  ScatterParPanel();
  return ok;
}

// The fields that differ from their defaults, the others hidden with their emptied groups, chosen
// with the keyboard as an operator would.
bool DifferingView(const QString& suffix) {
  ParamRecord[2] = 146;    // vDriverOn
  ParamRecord[721] = 2;    // vOutLevel
  ParamRecord[12] = 0x95;  // iAcMax, third element
  CalibRecord[24] = 5;     // vBusRegVout
  UpdateCheckSums();
  ScatterParPanel();
  auto* show = qobject_cast<QComboBox*>(Shown("RINGshowFields"));
  if (show == nullptr) return false;
  show->setFocus();
  QTest::keyClick(show, Qt::Key_Down);
  const bool ok = show->currentIndex() == 1 && SaveAfter(300, "view_differing" + suffix + ".png");
  QTest::keyClick(show, Qt::Key_Up);
  return ok;
}

// Load of a file of six bytes: the system's message, its details opened.
bool RefusedFile(const testing_support::ProjectDir& dir, const QString& suffix) {
  const std::string path = dir.file("short.prd");
  std::ofstream(path, std::ios::binary) << "0004pc";
  std::snprintf(InitData.lastParFile, LAST_PAR_FILE_SIZE, "%s", path.c_str());
  bool ok = false;
  QObject context;
  std::function<void()> look = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      QTimer::singleShot(10, &context, look);
      return;
    }
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QMessageBox::ActionRole) b->click();  // "Show Details..."
    QTimer::singleShot(300, &context, [&, box] {
      ok = Save(box->grab(), "popup_details" + suffix + ".png");
      box->accept();
    });
  };
  QTimer::singleShot(0, &context, look);
  ShowParFileMessage("Load", LoadPar(false));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  if (platform::InitRunTime(argc, argv) != 0) return 1;
  folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  // The scheme is the desktop's before the program starts, as a user's would be.
  const bool dark = argc > 2 && QString::fromLatin1(argv[2]) == QLatin1String("--dark");
  if (dark) QApplication::setPalette(testing_support::DarkPalette());
  const QString suffix = dark ? QStringLiteral("-dark") : QString();
  testing_support::ProjectDir dir;
  testing_support::SimProcess sim;
  dir.linkPort(kComPort, sim.ptyPath());
  if (StartUp() != 0) return 1;
  bool ok = Monitor(sim, suffix);
  ok = BypassTooltip(suffix) && ok;
  ok = DifferingView(suffix) && ok;
  ok = RefusedFile(dir, suffix) && ok;
  ShutDown();
  platform::CloseRunTime();
  return ok ? 0 : 1;
}
