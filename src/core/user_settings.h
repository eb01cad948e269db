// The per-user settings of the tool's own features, kept in a small text file of their own
// beside the settings file (never inside it: that file keeps its fixed layout). One "name=value"
// line per setting.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* USER_SETTINGS_FILE_NAME = "orvane-user.ini";

struct UserSettings {
  bool autoReconnect = false;
  // The team's history server: a libpq connection string; "" for none.
  std::string historyServer;
};

// Unknown names and lines that are not "name=value" are passed over, so a file written by
// another version still gives what it can; a setting it lacks keeps its default.
UserSettings ParseUserSettings(std::string_view text);
std::string FormatUserSettings(const UserSettings& settings);
