#include "app/user_settings_file.h"

#include <string>

#include "app/panel_handles.h"
#include "platform/ui.h"
#include "screen.h"

UserSettings userSettings;

namespace {

constexpr std::size_t kPathSize = 1024;
constexpr std::size_t kMaxSettingsSize = 4096;  // far more than the file ever holds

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
