// Block transfer of one data area: SendPar writes the area's image in stop-and-wait blocks,
// RequestPar reads it block by block and checks its checksum once at the end.
#include "app/transfer.h"

#include <algorithm>
#include <cstring>

#include "app/com_frame.h"
#include "app/event_pump.h"
#include "app/panels.h"
#include "core/identity.h"
#include "core/records.h"
#include "core/transfer_image.h"
#include "platform/ui.h"

double kReplyWaitSeconds = 10.0;

namespace {

constexpr std::size_t kBlockSize = frame::kMaxData;
constexpr std::size_t kConfigNameBuffer = 256;

bool ValidArea(std::uint16_t area) {
  return area >= AREA_PARAM && area <= AREA_INFO;
}

ParArea ParAreaOf(std::uint16_t area) {
  return static_cast<ParArea>(area - 1);
}

std::uint8_t HighByte(std::size_t value) {
  return static_cast<std::uint8_t>(value >> 8);
}
std::uint8_t LowByte(std::size_t value) {
  return static_cast<std::uint8_t>(value);
}

// Waits for the reply to the frame just written: RxResponse is asked again while it reports
// that nothing arrived, until kReplyWaitSeconds have passed since the frame went out.
bool WaitForReply(std::uint8_t command, std::uint8_t* data, std::uint8_t maxLength,
                  std::uint8_t* length) {
  const double sent = ui::Timer();
  for (;;) {
    const int result = RxResponse(FIRMWARE_CODE, command, data, maxLength, length);
    if (result == 0) return true;
    if (result != 1) return false;
    if (ui::Timer() - sent > kReplyWaitSeconds) return false;
  }
}

bool SendWriteBegin(std::uint16_t area, std::size_t imageSize) {
  const std::uint8_t header[4] = {HighByte(imageSize), LowByte(imageSize), HighByte(area),
                                  LowByte(area)};
  if (!TxCommand(FIRMWARE_CODE, CMD_WRITE_BEGIN, header, sizeof header)) return false;
  std::uint8_t reply[frame::kMaxData];
  std::uint8_t length = 0;
  return WaitForReply(CMD_WRITE_BEGIN, reply, sizeof reply, &length);
}

// The blocks from offset 0, each acknowledged by the offset the controller expects next. An
// acknowledgement below the offset reached sends the image again from there; a controller that
// keeps doing so would hold the write forever, so after kMaxRewinds of them the write fails.
bool SendBlocks(const std::uint8_t* image, std::size_t imageSize) {
  std::size_t offset = 0;
  int rewinds = 0;
  for (;;) {
    SetProgressBar(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(imageSize));
    if (offset >= imageSize) return true;
    const std::size_t block = std::min(kBlockSize, imageSize - offset);
    const std::uint8_t* from = image + offset;
    offset += block;
    if (!TxCommand(FIRMWARE_CODE, CMD_WRITE_BLOCK, from, static_cast<std::uint8_t>(block))) {
      return false;
    }
    std::uint8_t ack[2];
    std::uint8_t length = 0;
    if (!WaitForReply(CMD_WRITE_BLOCK, ack, sizeof ack, &length) || length < sizeof ack) {
      return false;
    }
    const std::size_t next = std::size_t{ack[0]} << 8 | ack[1];
    if (next > offset) return false;
    if (next < offset) {
      if (++rewinds > kMaxRewinds) return false;
      offset = next;
    }
  }
}

bool ReceiveBlocks(std::uint16_t area, std::uint8_t* image, std::size_t imageSize) {
  for (std::size_t offset = 0; offset < imageSize;) {
    SetProgressBar(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(imageSize));
    const auto block = static_cast<std::uint8_t>(std::min(kBlockSize, imageSize - offset));
    const std::uint8_t request[5] = {HighByte(offset), LowByte(offset), HighByte(area),
                                     LowByte(area), block};
    if (!TxCommand(FIRMWARE_CODE, CMD_READ_BLOCK, request, sizeof request)) return false;
    std::uint8_t length = 0;
    if (RxResponse(FIRMWARE_CODE, CMD_READ_BLOCK, image + offset, block, &length) != 0 ||
        length != block) {
      return false;
    }
    offset += block;
  }
  return true;
}

std::uint8_t* ReadDestination(ParArea area, bool toBackup) {
  if (toBackup && area == PAR_AREA_PARAM) return bakParam;
  if (toBackup && area == PAR_AREA_CALIB) return bakCalib;
  return RecordOfArea(area);
}

}  // namespace

bool SendPar(std::uint16_t area) {
  if (!ValidArea(area)) return false;
  const ParArea parArea = ParAreaOf(area);
  char name[kConfigNameBuffer];
  GetConfigName(name, sizeof name);
  PrepareWriteImage(parArea, name);
  const std::size_t imageSize = ImageSizeOfArea(parArea);
  if (!SendWriteBegin(area, imageSize)) return false;
  return SendBlocks(ImageOfArea(parArea), imageSize);
}

bool RequestPar(std::uint16_t area, bool toBackup) {
  if (!ValidArea(area)) return false;
  const ParArea parArea = ParAreaOf(area);
  std::uint8_t* image = ImageOfArea(parArea);
  const std::size_t imageSize = ImageSizeOfArea(parArea);
  if (!ReceiveBlocks(area, image, imageSize)) return false;
  if (!UnpackReadImage(parArea)) return false;
  if (parArea == PAR_AREA_PARAM && !toBackup) {
    char name[CONFIG_NAME_FIELD];
    ImageConfigName(name);
    ShowConfigName(name);
  }
  std::memcpy(ReadDestination(parArea, toBackup), image, RecordSizeOfArea(parArea));
  SetProgressBar(static_cast<std::uint32_t>(imageSize), static_cast<std::uint32_t>(imageSize));
  return true;
}
