#include "device/live_requests.h"

#include <cstring>

#include "core/frame.h"
#include "core/identity.h"
#include "core/live_records.h"
#include "device/block_transfer.h"

namespace device {

bool RequestLiveData(UnitLink& unit, UnitRecords& records) {
  std::uint8_t request[FORCED_REQUEST_SIZE];
  ForcedRequestBytes(records.forcedRequest, request);
  TxCommand(unit, FIRMWARE_CODE, CMD_LIVE_DATA, request, FORCED_REQUEST_SIZE);
  records.forcedRequest = {};
  if (records.errListReset) {
    records.errListCount = 0;
    records.errListReset = 0;
  }
  const auto expected =
      static_cast<std::uint8_t>(unit.liveShortForm ? LIVE_DATA_SHORT_SIZE : LIVE_DATA_SIZE);
  std::uint8_t length = 0;
  // A short, long or corrupt reply never reaches liveData with unconverted wire bytes.
  if (RxResponse(unit, FIRMWARE_CODE, CMD_LIVE_DATA, unit.replyBuffer, expected, &length) != 0 ||
      length != expected) {
    unit.liveShortForm = !unit.liveShortForm;  // the other form answers the next request
    return false;
  }
  // A short reply leaves the bytes past it as they were.
  std::memcpy(records.liveData, unit.replyBuffer, expected);
  SwapLiveData(records.liveData);
  return true;
}

bool RequestLiveData() {
  return RequestLiveData(ProgramLink(), ProgramRecords());
}

}  // namespace device
