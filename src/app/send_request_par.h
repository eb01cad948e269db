// Block transfer of one data area to or from the controller, with the configuration name of the
// main panel and the progress bar.
#pragma once

#include <cstdint>

#include "device/block_transfer.h"

bool SendPar(std::uint16_t area);
bool RequestPar(std::uint16_t area, bool toBackup);
