// Everything one unit's work reads and fills: its three records and bypass mask, the backup
// copies a send secures, the transfer images and the live records. Whoever works a unit owns a
// set: orvane-cli one per unit session and per side of a diff, Compare its own (reading through
// the panel tool's transfer images, as every read of the panel tool does); the panel tool's
// set is the program-wide one whose parts the panel's code knows by their own names (ParamRecord,
// bakParam, imgParam, InfoData, LiveData ...).
#pragma once

#include <cstdint>

#include "core/area_image.h"
#include "core/live_records.h"
#include "core/records.h"

struct UnitRecords {
  std::uint8_t param[PARAM_RECORD_SIZE] = {};
  std::uint8_t calib[CALIB_RECORD_SIZE] = {};
  std::uint8_t info[INFO_RECORD_SIZE] = {};
  std::uint8_t mask[BYPASS_MASK_SIZE] = {};

  std::uint8_t bakParam[PARAM_RECORD_SIZE] = {};
  std::uint8_t bakCalib[CALIB_RECORD_SIZE] = {};

  // Zero at start and never cleared: bytes a write does not set go out as the last read left
  // them.
  std::uint8_t imgParam[PARAM_IMAGE_SIZE] = {};
  std::uint8_t imgCalib[CALIB_IMAGE_SIZE] = {};
  std::uint8_t imgInfo[INFO_IMAGE_SIZE] = {};

  InfoDataRecord infoData = {};
  std::uint8_t liveData[LIVE_DATA_SIZE] = {};
  LiveCommandRecord liveCommand = {};
  ForcedRequestRecord forcedRequest = {};
  std::uint8_t errListReset = 0;
  std::uint8_t errListCount = 0;
};

// The panel tool's set: the one the program-wide names stand for.
UnitRecords& ProgramRecords();
