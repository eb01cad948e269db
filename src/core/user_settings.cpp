/*
 * Reads and writes the per-user settings text, one name=value per line. ParseUserSettings splits
 * on line breaks, trims spaces, tabs and CR around name and value, and keeps only known names. It
 * drops network links that do not parse as a network address, repeats, and links beyond the limit,
 * and keeps a chosen link only if it is among the kept links. FormatUserSettings writes the
 * settings back in a fixed order, and RememberNetworkLink moves a link to the front of the list.
 */
#include "core/user_settings.h"

#include <algorithm>

#include "core/network_address.h"

namespace {

constexpr std::string_view kAutoReconnect = "autoReconnect";
constexpr std::string_view kNetworkLink = "networkLink";
constexpr std::string_view kChosenNetworkLink = "chosenNetworkLink";
constexpr std::string_view kHistoryServer = "historyServer";

// An all-blank text gives an empty view; trimming CR lets files with CRLF line ends parse.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// "1"/"true" and "0"/"false"; anything else leaves `value` as it is.
void ReadFlag(std::string_view text, bool& value) {
  if (text == "1" || text == "true") value = true;
  if (text == "0" || text == "false") value = false;
}

bool Known(const std::vector<std::string>& links, std::string_view link) {
  return std::find(links.begin(), links.end(), link) != links.end();
}

}  // namespace

UserSettings ParseUserSettings(std::string_view text) {
  UserSettings settings;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a line break is still read: with end at npos, the line takes the rest of
    // the text.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const auto equals = line.find('=');
    // Lines without '=' are skipped; a value may itself hold '=', since only the first one splits.
    if (equals == std::string_view::npos) continue;
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (name == kAutoReconnect) ReadFlag(value, settings.autoReconnect);
    // A hand-edited file may hold anything: only a link the tool could open is offered.
    const bool validLink = ParseNetworkAddress(value).has_value();
    // The first occurrences in file order are kept, which is the latest-first order
    // FormatUserSettings writes.
    if (name == kNetworkLink && validLink && !Known(settings.networkLinks, value) &&
        settings.networkLinks.size() < kRememberedNetworkLinks)
      settings.networkLinks.emplace_back(value);
    if (name == kChosenNetworkLink && validLink) settings.chosenNetworkLink = std::string(value);
    // The history server is not checked; a later line overrides an earlier one.
    if (name == kHistoryServer) settings.historyServer = value;
  }
  // A choice is one of the links the ring offers.
  if (!Known(settings.networkLinks, settings.chosenNetworkLink)) settings.chosenNetworkLink.clear();
  return settings;
}

std::string FormatUserSettings(const UserSettings& settings) {
  std::string text;
  // autoReconnect is always written, so reading the file back gives the same value.
  text += std::string(kAutoReconnect) + "=" + (settings.autoReconnect ? "1" : "0") + "\n";
  for (const std::string& link : settings.networkLinks)
    text += std::string(kNetworkLink) + "=" + link + "\n";
  if (!settings.chosenNetworkLink.empty())
    text += std::string(kChosenNetworkLink) + "=" + settings.chosenNetworkLink + "\n";
  // A line break would end the setting early and start a line of its own.
  if (!settings.historyServer.empty() && settings.historyServer.find('\n') == std::string::npos)
    text += std::string(kHistoryServer) + "=" + settings.historyServer + "\n";
  return text;
}

void RememberNetworkLink(UserSettings& settings, const std::string& link) {
  auto& links = settings.networkLinks;
  links.erase(std::remove(links.begin(), links.end(), link), links.end());
  links.insert(links.begin(), link);
  // A new link in a full list of five makes six, and the oldest is dropped; a link already listed
  // only moves to the front.
  if (links.size() > kRememberedNetworkLinks) links.resize(kRememberedNetworkLinks);
}
