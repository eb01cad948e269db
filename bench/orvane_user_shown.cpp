// orvane-user's own start-up (the same run-time start, identity given to the desktop, ShowMainFirst
// and FinishStartUp after the first paint as the program), reporting MAIN's first paint the way the
// baseline reports its own, then an operator's click on "Parameters" at the first chance - posted
// as MAIN paints, so that it comes before anything the start-up leaves for later - and "param" once
// the window has painted PARAM in front; then it waits for the rest of the start-up and ends. The
// settings file is not written. Given a number of milliseconds, it clicks that long after MAIN's
// first paint instead, at an operator's pace, and reports "clicked" as it clicks.
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>

#include "app/panels.h"
#include "app/startup.h"
#include "first_show.h"
#include "painted.h"
#include "platform/start_up.h"
#include "platform/ui.h"

namespace {

QWindow* MainWindow() {
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}

QAbstractButton* ParametersButton() {
  for (QWidget* w : QApplication::allWidgets()) {
    if (w->objectName() == QLatin1String("CBparam")) return qobject_cast<QAbstractButton*>(w);
  }
  return nullptr;
}

// The peak memory is taken with the whole start-up done: the probe ends once LIVE, which the
// start-up builds after the events pending at MAIN's first paint, is built too.
void QuitOnceLiveIsBuilt() {
  if (hLivePanel > 0) {
    platform::QuitUserInterface(0);
  } else {
    platform::CallAfterPendingEvents(QuitOnceLiveIsBuilt);
  }
}

void ReportParamPainted(QWidget*) {
  static bool reported = false;
  if (reported || hParamPanel <= 0 || hCurrPanel != hParamPanel) return;
  reported = true;
  ReportLine("param");
  platform::CallAfterPendingEvents(QuitOnceLiveIsBuilt);
}

int gClickAfterMs = -1;  // -1: at the first chance

void PaintedThenClick() {
  const QWindow* w = MainWindow();
  ReportPainted(w != nullptr ? w->width() : 0, w != nullptr ? w->height() : 0);
  new bench_support::PaintWatcher([](QWidget*) { return true; }, ReportParamPainted);
  QAbstractButton* button = ParametersButton();
  if (button == nullptr) {
    platform::QuitUserInterface(2);
    return;
  }
  if (gClickAfterMs < 0) {
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    return;
  }
  QTimer::singleShot(gClickAfterMs, button, [button] {
    ReportLine("clicked");
    button->click();
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) gClickAfterMs = std::atoi(argv[1]);
  if (platform::InitRunTime(argc, argv) != 0) return -1;
  platform::IdentifyProgram("orvane-user", "com.velkaris.orvane_user");
  int started = ShowMainFirst();
  if (started == 0) {
    platform::CallAfterFirstPaint(hMainPanel, PaintedThenClick);
    started = FinishStartUpAfterFirstPaint();
  }
  if (started == 0) started = platform::RunUserInterface();
  platform::CloseRunTime();
  return started;
}
