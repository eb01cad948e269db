// The records the live monitor exchanges with the controller. On the wire multi-byte fields are
// big-endian; SwapInfoData / SwapLiveData convert them in place right after a read.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t INFO_DATA_SIZE = 18;
inline constexpr std::size_t LIVE_DATA_SIZE = 120;
inline constexpr std::size_t LIVE_DATA_SHORT_SIZE = 62;
inline constexpr std::size_t LIVE_COMMAND_SIZE = 7;
inline constexpr std::size_t FORCED_REQUEST_SIZE = 3;

// Byte image of InfoData (reply to command 11); fields at these offsets.
struct InfoDataRecord {
  std::uint8_t bytes[INFO_DATA_SIZE];
  std::uint16_t firmwareCode() const;     // offset 0
  char firmwareRev(int i) const;          // offsets 2, 3
  char firmwareVerIO() const;             // offset 4
  char firmwareVerPar() const;            // offset 5
};
extern InfoDataRecord InfoData;

// The live data record (reply to command 6, 62 or 120 bytes).
extern std::uint8_t LiveData[LIVE_DATA_SIZE];

// The live switches and levels sent with every ping (command 3).
struct LiveCommandRecord {
  std::uint8_t activeGeneration;
  std::uint8_t stopGeneration;
  std::uint8_t resetAlarm;
  std::uint8_t active60HzOut;
  std::uint8_t limPeakCurrent;
  std::int8_t vOutLevel;
  std::int8_t pOutLevel;
};
static_assert(sizeof(LiveCommandRecord) == LIVE_COMMAND_SIZE);
extern LiveCommandRecord LiveCommand;

// A pending reset or calibration request, sent with the next live request.
struct ForcedRequestRecord {
  std::uint8_t forcedMode;   // 0 none, 1 reset selected by forcedCode, 2 analog calibration
  std::uint16_t forcedCode;
};
extern ForcedRequestRecord ForcedRequest;
extern std::uint8_t errListReset;

void SwapInfoData();  // 16-bit fields at offsets 0, 6, 14, 16
void SwapLiveData();  // 16-bit fields at 0..28, 38..48, 54, 56, 58, 78..84
