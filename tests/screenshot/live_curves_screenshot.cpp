// The live monitor running against orvane-sim in a real window (under Xvfb), with the curves
// window open beside it, after some seconds of records, its cursor placed on a record. Saves
// live_running.png (the monitor), live_curves.png (the curves window) and live_with_curves.png (the
// whole screen with both). Usage: live_curves_screenshot <output folder>
#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "app/com_port.h"
#include "app/connection.h"
#include "app/live_plot.h"
#include "app/live_poll.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/startup.h"
#include "platform/plot.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"
#include "screenshot_file.h"
#include "sim_process.h"

namespace {

constexpr int kComPort = 7;
constexpr int kRunMs = 12000;  // thirty records: curves worth looking at
constexpr int kCursorRecordsBack = 8;

bool Save(const QPixmap& picture, const QString& folder, const char* name) {
  return testing_support::SavePicture(picture, folder, QString::fromLatin1(name));
}

QWidget* WindowTitled(const QString& part) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle().contains(part)) return w;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  if (platform::InitRunTime(argc, argv) != 0) return 1;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  testing_support::ProjectDir dir;
  testing_support::SimProcess sim;
  dir.linkPort(kComPort, sim.ptyPath());
  if (StartUp() != 0) return 1;
  platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, kComPort);
  CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  if (!fCommOpen) {
    std::fprintf(stderr, "cannot connect to the simulator\n");
    return 1;
  }
  Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
  Plot(hLivePanel, LiveCtl::CBplot, platform::EVENT_COMMIT, nullptr, 0, 0);
  constexpr int kFrequency = 3;
  platform::SetPlotCurveShown(hLivePlot, kFrequency, true);
  platform::SetPlotMinutes(hLivePlot, 1);
  QWidget* curves = WindowTitled(QStringLiteral("Curves"));
  if (curves == nullptr) return 1;
  // Beside the monitor, lower right, so that the whole-screen picture shows both.
  const QRect screen = curves->screen()->availableGeometry();
  curves->move(screen.right() - curves->frameGeometry().width(),
               screen.bottom() - curves->frameGeometry().height());

  QTimer::singleShot(kRunMs, [] { platform::QuitUserInterface(0); });
  platform::RunUserInterface();

  // The cursor a few records back from the latest, reading the curves shown there.
  if (auto* chart = curves->findChild<QChartView*>()) {
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_End);
    for (int i = 0; i < kCursorRecordsBack; ++i) QTest::keyClick(chart, Qt::Key_Left);
  }

  QWidget* monitor = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w != curves) monitor = w;
  bool ok = monitor != nullptr && QTest::qWaitForWindowExposed(monitor) &&
            QTest::qWaitForWindowExposed(curves);
  platform::ProcessSystemEvents();
  ok = ok && Save(monitor->grab(), folder, "live_running.png");
  ok = ok && Save(curves->grab(), folder, "live_curves.png");
  ok = ok && Save(curves->screen()->grabWindow(0), folder, "live_with_curves.png");
  ShutDown();
  platform::CloseRunTime();
  return ok ? 0 : 1;
}
