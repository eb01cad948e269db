// orvane-user's own start-up (the same run-time start, ShowMainFirst and FinishStartUp after the
// first paint as the program), reporting MAIN's first paint and then PARAM built, the way the
// baseline reports its first paint. The settings file is not written.
#include <QGuiApplication>

#include "app/panels.h"
#include "app/startup.h"
#include "first_show.h"
#include "platform/start_up.h"
#include "platform/ui.h"

namespace {

QWindow* MainWindow() {
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}

void Painted() {
  const QWindow* w = MainWindow();
  ReportPainted(w != nullptr ? w->width() : 0, w != nullptr ? w->height() : 0);
}

void ParamBuilt() {
  if (hParamPanel > 0) ReportLine("param");
  platform::QuitUserInterface(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::InitRunTime(argc, argv) != 0) return -1;
  int started = ShowMainFirst();
  if (started == 0) {
    platform::CallAfterFirstPaint(hMainPanel, Painted);
    started = FinishStartUpAfterFirstPaint();
    platform::CallAfterFirstPaint(hMainPanel, ParamBuilt);
  }
  if (started == 0) platform::RunUserInterface();
  platform::CloseRunTime();
  return started;
}
