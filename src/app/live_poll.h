// Live polling: the identification record, the live data record, the live switches.
#pragma once

#include <cstdint>

#include "device/live_requests.h"

// Polling state, all zero at start: the next step pings; consecutive failed live reads (held at
// the tolerance once reached). The reply form of the live read: liveShortForm.
extern std::uint8_t pingTurn;
extern std::uint8_t liveErrCount;

bool InitLivPanel(int parent);
bool LivTimer(bool refresh);
bool ReadInfoData();
