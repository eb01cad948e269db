/*
 * Keeps RINGport's network items in step with the remembered links in the user settings. They
 * follow the local items with values from kFirstNetworkLinkValue upward, then the prompt item.
 * Choosing the prompt asks for an address, checks it, remembers it and rebuilds the items.
 * Choosing a remembered item records it as the chosen link, but only while the link is closed.
 * Every change to the settings is written at once.
 */
#include "app/network_links.h"

#include <string>

#include "app/panel_handles.h"
#include "app/settings.h"
#include "app/user_settings_file.h"
#include "core/network_address.h"
#include "device/open_link.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kPromptLabel = "Network link...";
constexpr const char* kPromptTitle = "Network link";
constexpr const char* kPromptText =
    "Address of the serial device server:\nrfc2217://HOST:PORT or tcp://HOST:PORT";

int ValueOf(std::size_t remembered) {
  // Example: the remembered link at index 2 gets value 1003.
  return kFirstNetworkLinkValue + static_cast<int>(remembered);
}

// The index of the first network item, or the item count when there is none.
int FirstNetworkIndex() {
  int count = 0;
  platform::GetNumListItems(hMainPanel, MainCtl::RINGport, &count);
  for (int i = 0; i < count; ++i) {
    int value = 0;
    platform::GetValueFromIndex(hMainPanel, MainCtl::RINGport, i, &value);
    // Items are found by value, not by position, so the number of local items does not matter.
    if (value >= kNetworkPromptValue) return i;
  }
  return count;
}

// The remembered links may have changed order: their items are built again.
void RebuildNetworkItems() {
  // Deleting from that index to the end (-1) removes every network item and the prompt, which
  // AppendNetworkItems adds back.
  platform::DeleteListItem(hMainPanel, MainCtl::RINGport, FirstNetworkIndex(), -1);
  AppendNetworkItems();
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void AskForNetworkLink() {
  char typed[kRingLabelSize] = "";
  // A cancel or a blank entry puts the ring back on the remembered choice instead of leaving it on
  // the prompt item.
  if (platform::PromptPopup(kPromptTitle, kPromptText, typed, sizeof typed) != 1 ||
      Trimmed(typed).empty()) {
    SelectRememberedLink();
    return;
  }
  const std::string link = Trimmed(typed);
  if (!ParseNetworkAddress(link)) {
    const std::string text =
        "Not a network link: " + link + "\nWrite rfc2217://HOST:PORT or tcp://HOST:PORT.";
    platform::MessagePopup(kPromptTitle, text.c_str());
    SelectRememberedLink();
    return;
  }
  RememberNetworkLink(userSettings, link);
  // As for any item, the choice is kept only while the link is closed; the ring still decides
  // the next connect.
  if (!fCommOpen) userSettings.chosenNetworkLink = link;
  WriteUserSettings();
  RebuildNetworkItems();
  // Selects the item of the first remembered link by its value.
  platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, ValueOf(0));
}

}  // namespace

bool IsNetworkLinkValue(int value) {
  return value >= kFirstNetworkLinkValue && value < ValueOf(userSettings.networkLinks.size());
}

void AppendNetworkItems() {
  for (std::size_t i = 0; i < userSettings.networkLinks.size(); ++i) {
    platform::InsertListItem(hMainPanel, MainCtl::RINGport, -1,
                             userSettings.networkLinks[i].c_str(), ValueOf(i));
  }
  platform::InsertListItem(hMainPanel, MainCtl::RINGport, -1, kPromptLabel, kNetworkPromptValue);
}

void SelectRememberedLink() {
  // Index 0 goes first, so a choice that is neither a remembered link nor a usable port number
  // still leaves a defined item.
  platform::SetCtrlIndex(hMainPanel, MainCtl::RINGport, 0);
  const auto& links = userSettings.networkLinks;
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (links[i] == userSettings.chosenNetworkLink) {
      platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, ValueOf(i));
      return;
    }
  }
  // A hand-made settings file must not pick a network item by its value.
  if (InitData.comPort < kNetworkPromptValue)
    platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, static_cast<int>(InitData.comPort));
}

void ChooseNetworkItem(int value) {
  if (value == kNetworkPromptValue) {
    AskForNetworkLink();
    return;
  }
  // Values outside the remembered range are ignored, which also keeps the index below in bounds.
  if (fCommOpen || !IsNetworkLinkValue(value)) return;
  userSettings.chosenNetworkLink = userSettings.networkLinks[value - kFirstNetworkLinkValue];
  WriteUserSettings();
}

void ForgetNetworkChoice() {
  // The settings are written only when there was a choice to forget.
  if (userSettings.chosenNetworkLink.empty()) return;
  userSettings.chosenNetworkLink.clear();
  WriteUserSettings();
}
