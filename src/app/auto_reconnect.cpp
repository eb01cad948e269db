#include "app/auto_reconnect.h"

#include <string>

#include "app/com_port.h"
#include "app/connection.h"
#include "app/panel_handles.h"
#include "app/settings.h"
#include "platform/ui.h"
#include "screen.h"

UserSettings userSettings;

namespace {

constexpr std::size_t kPathSize = 1024;
constexpr std::size_t kMaxSettingsSize = 4096;  // far more than the file ever holds

bool reconnectPending = false;
std::string reconnectLink;  // the name of the link that was closed
double nextAttempt = 0.0;
double reconnectPeriod = kReconnectPeriod;

// Beside velkaris.ini: the program's folder of a portable copy, or the user's configuration
// folder.
bool UserSettingsPath(char* path, std::size_t size) {
  const std::string dir = platform::GetFileLocations().settingsFolder;
  return !dir.empty() &&
         platform::MakePathname(dir.c_str(), USER_SETTINGS_FILE_NAME, path, size) >= 0;
}

}  // namespace

void ReadUserSettings() {
  char path[kPathSize];
  std::string text;
  if (UserSettingsPath(path, sizeof path) &&
      platform::FileToText(path, text, kMaxSettingsSize) == 0)
    userSettings = ParseUserSettings(text);
  else
    userSettings = {};
  platform::SetCtrlVal(hMainPanel, MainCtl::TBautoReconnect, userSettings.autoReconnect ? 1 : 0);
}

void WriteUserSettings() {
  char path[kPathSize];
  if (!UserSettingsPath(path, sizeof path)) return;
  platform::MakeFolder(
      platform::GetFileLocations().settingsFolder);  // may not exist yet on a first run
  const std::string text = FormatUserSettings(userSettings);
  platform::ArrayToFile(path, text.data(),
                        text.size());  // a failure keeps the old file; nothing to tell
}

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
