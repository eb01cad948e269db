// Network links in RINGport: the remembered ones after the local links, and "Network link...",
// which asks for a new address. The list and the choice among them are kept in the per-user
// settings file; velkaris.ini keeps the last local link meanwhile, so that its comPort always
// names a serial port, the adapter or none.
#pragma once

#include <cstddef>

// RINGport values past the COM numbers, which never reach the settings file: the item that asks
// for a new network link, then the remembered network links in their order.
inline constexpr int kNetworkPromptValue = 1000;
inline constexpr int kFirstNetworkLinkValue = 1001;

inline constexpr std::size_t kRingLabelSize = 320;  // a network link's name with the longest host

bool IsNetworkLinkValue(int value);
// Appends the remembered network links and "Network link..." to RINGport.
void AppendNetworkItems();
// Selects the chosen network link when there is one, else InitData.comPort; a choice that is not
// in the ring leaves it on its first item.
void SelectRememberedLink();
// A commit of RINGport on a network item (IsNetworkLinkValue or kNetworkPromptValue).
void ChooseNetworkItem(int value);
// The operator chose a local link: the network choice is forgotten.
void ForgetNetworkChoice();
