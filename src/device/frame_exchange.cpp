// One command frame out, one reply frame in, over whichever link the unit has open.
#include "device/frame_exchange.h"

#include <cstring>

#include "device/open_link.h"

namespace device {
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

}  // namespace device

bool TxCommand(std::uint16_t code, std::uint8_t command, const std::uint8_t* data,
               std::uint8_t length) {
  return device::TxCommand(device::ProgramLink(), code, command, data, length);
}

int RxResponse(std::uint16_t code, std::uint8_t command, std::uint8_t* data, std::uint8_t maxLength,
               std::uint8_t* length) {
  return device::RxResponse(device::ProgramLink(), code, command, data, maxLength, length);
}
