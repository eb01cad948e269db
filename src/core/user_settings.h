// The per-user settings of the tool's own features, kept in a small text file of their own
// beside the settings file (never inside it: that file keeps its fixed layout). One "name=value"
// line per setting; a list is one line per entry under the same name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// How many network links the ring offers again.
inline constexpr std::size_t kRememberedNetworkLinks = 5;

inline constexpr const char* USER_SETTINGS_FILE_NAME = "orvane-user.ini";

struct UserSettings {
  bool autoReconnect = false;
  // The network links typed last, the latest first; only valid link names, no repeats.
  std::vector<std::string> networkLinks;
  // The network link chosen in the ring; empty while the link choice is the local one that the
  // settings file holds.
  std::string chosenNetworkLink;
  // The team's history server: a libpq connection string; "" for none.
  std::string historyServer;
};

// Unknown names and lines that are not "name=value" are passed over, so a file written by
// another version still gives what it can; a setting it lacks keeps its default.
UserSettings ParseUserSettings(std::string_view text);
std::string FormatUserSettings(const UserSettings& settings);

// Puts `link` first among the remembered network links, dropping the oldest beyond the limit.
void RememberNetworkLink(UserSettings& settings, const std::string& link);
