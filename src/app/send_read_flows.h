// The six send and read flows of the PARAM panel, with their backup files.
#pragma once

#include <cstddef>
#include <cstdint>

extern bool fSendBusy;
extern bool fReadBusy;

std::uint8_t DoSendParam();
std::uint8_t DoSendCalib();
std::uint8_t DoSendInfo();
std::uint8_t DoReadParam();
std::uint8_t DoReadCalib();
std::uint8_t DoReadInfo();

// Asks the operator whether a backup file of this unit may stand in for the controller's area
// that did not read back sound (the send's useBackup hook).
bool AskUseBackup(std::uint16_t area);
