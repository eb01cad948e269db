/*
 * Builds outgoing command frames and checks the headers of received ones. Build writes the start
 * bytes, length, command and big-endian code, copies the data and appends the Checksum byte.
 * CheckHeader tests a received header field by field and returns the first mismatch.
 */
#include "core/frame.h"

namespace frame {

std::uint8_t Checksum(std::uint8_t length, std::uint8_t command, std::uint16_t code,
                      const std::uint8_t* data) {
  // The sum is kept in an unsigned and cut to 8 bits at the end. Example: length 2, command 3,
  // code 4 and data 10h 20h give 2+3+0+4+16+32 = 57.
  unsigned sum = length + command + (code >> 8) + (code & 0xFFu);
  for (std::size_t i = 0; i < length; ++i) sum += data[i];
  return static_cast<std::uint8_t>(sum);
}

std::size_t Build(std::uint8_t* out, std::uint16_t code, std::uint8_t command,
                  const std::uint8_t* data, std::size_t length) {
  if (length > kMaxData || (length > 0 && data == nullptr)) return 0;
  const auto n = static_cast<std::uint8_t>(length);
  out[0] = kStart0;
  out[1] = kStart1;
  out[2] = n;
  out[3] = command;
  out[4] = static_cast<std::uint8_t>(code >> 8);
  out[5] = static_cast<std::uint8_t>(code & 0xFFu);
  for (std::size_t i = 0; i < length; ++i) out[kHeaderSize + i] = data[i];
  out[kHeaderSize + length] = Checksum(n, command, code, data);
  return FrameSize(length);
}

HeaderCheck CheckHeader(const std::uint8_t* header, std::uint16_t code, std::uint8_t command,
                        std::size_t maxLength) {
  if (header[0] != kStart0 || header[1] != kStart1) return HeaderCheck::BadStart;
  if (HeaderLength(header) > maxLength) return HeaderCheck::TooLong;
  if (header[3] != command) return HeaderCheck::WrongCommand;
  // The code arrives high byte first, as Build writes it.
  const unsigned received = (unsigned{header[4]} << 8) | header[5];
  if (received != code) return HeaderCheck::WrongCode;
  return HeaderCheck::Ok;
}

}  // namespace frame
