// Block transfer of one data area to or from the controller.
#pragma once

#include <cstdint>

// Area codes on the wire and in the transfer, backup and bypass calls.
enum AreaCode : std::uint16_t { AREA_PARAM = 1, AREA_CALIB = 2, AREA_INFO = 3 };

// How long SendPar waits for each reply; tests may shorten it.
extern double kReplyWaitSeconds;  // 10.0
// How many times a write may be moved back to an earlier offset before it gives up.
inline constexpr int kMaxRewinds = 16;

bool SendPar(std::uint16_t area);
bool RequestPar(std::uint16_t area, bool toBackup);
