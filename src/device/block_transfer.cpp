#include "device/block_transfer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/area_image.h"
#include "core/frame.h"
#include "core/identity.h"
#include "device/open_link.h"

namespace {
double replyWaitSeconds = kReplyWaitSeconds;
}  // namespace

double ReplyWaitSeconds() {
  return replyWaitSeconds;
}

void SetReplyWaitSecondsForTesting(double seconds) {
  replyWaitSeconds = seconds;
}

namespace device {

// ---------------------------------------------------------------- one frame out, its reply in

namespace {

int Reject(UnitLink& unit) {
  PurgeRxBuffer(unit);
  return -1;
}

// Sends on a serial port: the receive queue is emptied first, so every exchange starts clean.
bool SendSerial(UnitLink& unit, std::size_t size) {
  if (unit.link->flushInput() < 0) return false;
  std::size_t sent = 0;
  while (sent < size) {
    const long n = unit.link->write(unit.frameBuffer + sent, size - sent);
    if (n <= 0) return false;  // no progress must not loop for ever
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool TxCommand(UnitLink& unit, std::uint16_t code, std::uint8_t command, const std::uint8_t* data,
               std::uint8_t length) {
  if (unit.link == nullptr) return false;
  const std::size_t size = frame::Build(unit.frameBuffer, code, command, data, length);
  if (size == 0) return false;
  PurgeTxBuffer(unit);
  // On the USB adapter unasked bytes stay queued for the next reply; only the driver's verdict
  // counts, not the count it reports.
  if (unit.usb) return unit.link->write(unit.frameBuffer, size) >= 0;
  return SendSerial(unit, size);
}

int RxResponse(UnitLink& unit, std::uint16_t code, std::uint8_t command, std::uint8_t* data,
               std::uint8_t maxLength, std::uint8_t* length) {
  if (maxLength > frame::kMaxData || (maxLength > 0 && data == nullptr)) return Reject(unit);
  if (unit.link == nullptr) return Reject(unit);
  std::uint8_t* buffer = unit.frameBuffer;

  const long got = unit.link->read(buffer, frame::kHeaderSize);
  if (got == 0) return 1;
  if (got != static_cast<long>(frame::kHeaderSize)) return Reject(unit);
  const frame::HeaderCheck check = frame::CheckHeader(buffer, code, command, maxLength);
  if (check == frame::HeaderCheck::BadStart || check == frame::HeaderCheck::TooLong)
    return Reject(unit);
  const std::uint8_t n = frame::HeaderLength(buffer);
  *length = n;  // set even when the command or code is wrong below
  if (check != frame::HeaderCheck::Ok) return Reject(unit);

  const long rest = unit.link->read(buffer, n + 1u);  // the header has been consumed
  if (rest == 0) return 1;
  if (rest != n + 1L) return Reject(unit);
  if (n > 0) std::memcpy(data, buffer, n);  // filled even when the checksum fails
  if (buffer[n] != frame::Checksum(n, command, code, buffer)) return Reject(unit);
  return 0;
}

// ---------------------------------------------------------------- an area as a run of blocks

namespace {

constexpr std::size_t kBlockSize = frame::kMaxData;

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ShowProgress(const UnitLink& unit, std::size_t done, std::size_t total) {
  if (unit.hooks.progress)
    unit.hooks.progress(static_cast<std::uint32_t>(done), static_cast<std::uint32_t>(total));
}

double Now(const UnitLink& unit) {
  return unit.hooks.clock ? unit.hooks.clock() : SteadySeconds();
}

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
// that nothing arrived, until the reply wait has passed since the frame went out.
bool WaitForReply(UnitLink& unit, std::uint8_t command, std::uint8_t* data, std::uint8_t maxLength,
                  std::uint8_t* length) {
  const double sent = Now(unit);
  for (;;) {
    const int result = RxResponse(unit, FIRMWARE_CODE, command, data, maxLength, length);
    if (result == 0) return true;
    if (result != 1) return false;
    if (Now(unit) - sent > replyWaitSeconds) return false;
  }
}

bool SendWriteBegin(UnitLink& unit, std::uint16_t area, std::size_t imageSize) {
  const std::uint8_t header[4] = {HighByte(imageSize), LowByte(imageSize), HighByte(area),
                                  LowByte(area)};
  if (!TxCommand(unit, FIRMWARE_CODE, CMD_WRITE_BEGIN, header, sizeof header)) return false;
  std::uint8_t reply[frame::kMaxData];
  std::uint8_t length = 0;
  return WaitForReply(unit, CMD_WRITE_BEGIN, reply, sizeof reply, &length);
}

// The blocks from offset 0, each acknowledged by the offset the controller expects next. An
// acknowledgement below the offset reached sends the image again from there; a controller that
// keeps doing so would hold the write forever, so after kMaxRewinds of them the write fails.
bool SendBlocks(UnitLink& unit, const std::uint8_t* image, std::size_t imageSize) {
  std::size_t offset = 0;
  int rewinds = 0;
  for (;;) {
    ShowProgress(unit, offset, imageSize);
    if (offset >= imageSize) return true;
    const std::size_t block = std::min(kBlockSize, imageSize - offset);
    const std::uint8_t* from = image + offset;
    offset += block;
    if (!TxCommand(unit, FIRMWARE_CODE, CMD_WRITE_BLOCK, from, static_cast<std::uint8_t>(block))) {
      return false;
    }
    std::uint8_t ack[2];
    std::uint8_t length = 0;
    if (!WaitForReply(unit, CMD_WRITE_BLOCK, ack, sizeof ack, &length) || length < sizeof ack) {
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

bool ReceiveBlocks(UnitLink& unit, std::uint16_t area, std::uint8_t* image, std::size_t imageSize) {
  for (std::size_t offset = 0; offset < imageSize;) {
    ShowProgress(unit, offset, imageSize);
    const auto block = static_cast<std::uint8_t>(std::min(kBlockSize, imageSize - offset));
    const std::uint8_t request[5] = {HighByte(offset), LowByte(offset), HighByte(area),
                                     LowByte(area), block};
    if (!TxCommand(unit, FIRMWARE_CODE, CMD_READ_BLOCK, request, sizeof request)) return false;
    std::uint8_t length = 0;
    if (RxResponse(unit, FIRMWARE_CODE, CMD_READ_BLOCK, image + offset, block, &length) != 0 ||
        length != block) {
      return false;
    }
    offset += block;
  }
  return true;
}

std::uint8_t* ReadDestination(UnitRecords& records, ParArea area, bool toBackup) {
  if (toBackup && area == PAR_AREA_PARAM) return records.bakParam;
  if (toBackup && area == PAR_AREA_CALIB) return records.bakCalib;
  return RecordOfArea(records, area);
}

}  // namespace

bool WriteArea(UnitLink& unit, UnitRecords& records, std::uint16_t area, const char* configName) {
  if (!ValidArea(area)) return false;
  const ParArea parArea = ParAreaOf(area);
  PrepareWriteImage(records, parArea, configName);
  const std::size_t imageSize = ImageSizeOfArea(parArea);
  if (!SendWriteBegin(unit, area, imageSize)) return false;
  return SendBlocks(unit, ImageOfArea(records, parArea), imageSize);
}

bool ReadArea(UnitLink& unit, UnitRecords& records, std::uint16_t area, bool toBackup) {
  return ReadAreaTelling(unit, records, area, toBackup) == AreaRead::Done;
}

AreaRead ReadAreaTelling(UnitLink& unit, UnitRecords& records, std::uint16_t area, bool toBackup) {
  if (!ValidArea(area)) return AreaRead::Failed;
  const ParArea parArea = ParAreaOf(area);
  std::uint8_t* image = ImageOfArea(records, parArea);
  const std::size_t imageSize = ImageSizeOfArea(parArea);
  if (!ReceiveBlocks(unit, area, image, imageSize)) return AreaRead::Failed;
  if (!UnpackReadImage(records, parArea)) return AreaRead::Damaged;
  std::memcpy(ReadDestination(records, parArea, toBackup), image, RecordSizeOfArea(parArea));
  ShowProgress(unit, imageSize, imageSize);
  return AreaRead::Done;
}

bool WriteArea(std::uint16_t area, const char* configName) {
  return WriteArea(ProgramLink(), ProgramRecords(), area, configName);
}

bool ReadArea(std::uint16_t area, bool toBackup) {
  return ReadArea(ProgramLink(), ProgramRecords(), area, toBackup);
}

}  // namespace device

bool TxCommand(std::uint16_t code, std::uint8_t command, const std::uint8_t* data,
               std::uint8_t length) {
  return device::TxCommand(device::ProgramLink(), code, command, data, length);
}

int RxResponse(std::uint16_t code, std::uint8_t command, std::uint8_t* data, std::uint8_t maxLength,
               std::uint8_t* length) {
  return device::RxResponse(device::ProgramLink(), code, command, data, maxLength, length);
}
