#include "device/live_requests.h"

#include <cstring>

#include "core/frame.h"
#include "core/identity.h"
#include "core/live_records.h"
#include "device/frame_exchange.h"

thread_local std::uint8_t liveShortForm = 0;

namespace device {
namespace {

// A short, long or corrupt reply never reaches LiveData with unconverted wire bytes.
thread_local std::uint8_t replyBuffer[frame::kMaxData];

}  // namespace

bool RequestLiveData() {
  std::uint8_t request[FORCED_REQUEST_SIZE];
  ForcedRequestBytes(request);
  TxCommand(FIRMWARE_CODE, CMD_LIVE_DATA, request, FORCED_REQUEST_SIZE);
  ForcedRequest = {};
  if (errListReset) {
    errListCount = 0;
    errListReset = 0;
  }
  const auto expected =
      static_cast<std::uint8_t>(liveShortForm ? LIVE_DATA_SHORT_SIZE : LIVE_DATA_SIZE);
  std::uint8_t length = 0;
  if (RxResponse(FIRMWARE_CODE, CMD_LIVE_DATA, replyBuffer, expected, &length) != 0 ||
      length != expected) {
    liveShortForm = !liveShortForm;  // a controller of the other form answers the next request
    return false;
  }
  // A short reply leaves the bytes past it as they were.
  std::memcpy(LiveData, replyBuffer, expected);
  SwapLiveData();
  return true;
}

}  // namespace device
