#include "app/auto_reconnect.h"

#include <string>

#include "app/com_port.h"
#include "app/connect_sequence.h"
#include "platform/ui.h"

namespace {

bool reconnectPending = false;
std::string reconnectLink;  // the name of the link that was closed
double nextAttempt = 0.0;
double reconnectPeriod = kReconnectPeriod;

}  // namespace

int AutoReconnect(int panel, int control, int event, void*, int, int) {
  if (event != platform::EVENT_COMMIT) return 0;
  int on = 0;
  platform::GetCtrlVal(panel, control, &on);
  userSettings.autoReconnect = on != 0;
  if (!userSettings.autoReconnect) CancelReconnect();
  WriteUserSettings();
  return 0;
}

void SetReconnectPeriodForTesting(double seconds) {
  reconnectPeriod = seconds;
}

void ArmReconnect() {
  if (!userSettings.autoReconnect) return;
  reconnectPending = true;
  reconnectLink = LastOpenedLink();
  nextAttempt = platform::Timer() + reconnectPeriod;
}

void CancelReconnect() {
  reconnectPending = false;
}

bool ReconnectPending() {
  return reconnectPending;
}

void SuperviseReconnect() {
  if (!reconnectPending) return;
  if (fCommOpen) {
    reconnectPending = false;
    return;
  }
  if (platform::Timer() < nextAttempt) return;
  if (ConnectQuietly(reconnectLink)) reconnectPending = false;
  // Counted from the end of the attempt: one on a silent line can take a second by itself.
  nextAttempt = platform::Timer() + reconnectPeriod;
}
