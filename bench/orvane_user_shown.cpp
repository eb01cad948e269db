// orvane-user's own start-up (the same run-time start and StartUp as the program), reporting
// its first shown MAIN window the way the baseline does. The settings file is not written.
#include "app/startup.h"
#include "first_show.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
  if (ui::InitRunTime(argc, argv) != 0) return -1;
  ReportFirstShow([] { ui::QuitUserInterface(0); });
  const int started = StartUp();
  if (started == 0) ui::RunUserInterface();
  ui::CloseRunTime();
  return started;
}
