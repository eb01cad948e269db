// One command frame out, one reply frame in, over whichever link is open.
#include "device/frame_exchange.h"

#include <cstring>

#include "device/open_link.h"

namespace {

// Serves both the frame being sent and the reply, which overwrites it.
thread_local std::uint8_t frameBuffer[frame::kMaxFrame];

int Reject() {
  PurgeRxBuffer();
  return -1;
}

// Sends on a serial port: the receive queue is emptied first, so every exchange starts clean.
bool SendSerial(devlink::Link& link, std::size_t size) {
  if (link.flushInput() < 0) return false;
  std::size_t sent = 0;
  while (sent < size) {
    const long n = link.write(frameBuffer + sent, size - sent);
    if (n <= 0) return false;  // no progress must not loop for ever
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool TxCommand(std::uint16_t code, std::uint8_t command, const std::uint8_t* data,
               std::uint8_t length) {
  devlink::Link* link = device::CurrentLink();
  if (link == nullptr) return false;
  const std::size_t size = frame::Build(frameBuffer, code, command, data, length);
  if (size == 0) return false;
  PurgeTxBuffer();
  // On the USB adapter unasked bytes stay queued for the next reply; only the driver's verdict
  // counts, not the count it reports.
  if (fUsbLink) return link->write(frameBuffer, size) >= 0;
  return SendSerial(*link, size);
}

int RxResponse(std::uint16_t code, std::uint8_t command, std::uint8_t* data, std::uint8_t maxLength,
               std::uint8_t* length) {
  if (maxLength > frame::kMaxData || (maxLength > 0 && data == nullptr)) return Reject();
  devlink::Link* link = device::CurrentLink();
  if (link == nullptr) return Reject();

  const long got = link->read(frameBuffer, frame::kHeaderSize);
  if (got == 0) return 1;
  if (got != static_cast<long>(frame::kHeaderSize)) return Reject();
  const frame::HeaderCheck check = frame::CheckHeader(frameBuffer, code, command, maxLength);
  if (check == frame::HeaderCheck::BadStart || check == frame::HeaderCheck::TooLong)
    return Reject();
  const std::uint8_t n = frame::HeaderLength(frameBuffer);
  *length = n;  // set even when the command or code is wrong below
  if (check != frame::HeaderCheck::Ok) return Reject();

  const long rest = link->read(frameBuffer, n + 1u);  // the header has been consumed
  if (rest == 0) return 1;
  if (rest != n + 1L) return Reject();
  if (n > 0) std::memcpy(data, frameBuffer, n);  // filled even when the checksum fails
  if (frameBuffer[n] != frame::Checksum(n, command, code, frameBuffer)) return Reject();
  return 0;
}
