/*
 * Builds frames made of two start bytes, a length byte, a command, a 16-bit code written with
 * PutBe16, the data and a sum byte, and finds such frames in a byte stream. FrameReader keeps
 * unparsed bytes in buffer_, and each Next call returns one frame whose sum checks.
 */
#include "frame_codec.h"

#include <cstring>

#include "wire_bytes.h"

namespace sim {

// Keeps the low 8 bits of the byte sum, so 0x80 and 0x90 give 0x110 and thus 0x10.
std::uint8_t FrameSum(const std::uint8_t* bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(sum & 0xFF);
}

std::size_t EncodeFrame(std::uint8_t* out, std::uint8_t command, std::uint16_t code,
                        const std::uint8_t* data, std::size_t length) {
  if (length > kReplyMaxData) length = kReplyMaxData;
  out[0] = kStartByte0;
  out[1] = kStartByte1;
  out[2] = static_cast<std::uint8_t>(length);
  out[3] = command;
  PutBe16(out + 4, code);
  if (length > 0) std::memcpy(out + kFrameHeader, data, length);
  // The sum covers the length byte, command, code and data, length + 4 bytes in all, but not the
  // start pair.
  out[kFrameHeader + length] = FrameSum(out + 2, length + 4);
  return length + kFrameOverhead;
}

void FrameReader::Consume(std::size_t count) {
  if (count >= size_) {
    size_ = 0;
    return;
  }
  std::memmove(buffer_, buffer_ + count, size_ - count);
  size_ -= count;
}

bool FrameReader::Next(Frame& frame) {
  for (;;) {
    // Skip to the first possible start pair; a lone 0xAA at the end may be the first half.
    std::size_t skip = 0;
    while (skip < size_ && !(buffer_[skip] == kStartByte0 &&
                             (skip + 1 == size_ || buffer_[skip + 1] == kStartByte1))) {
      ++skip;
    }
    Consume(skip);
    if (size_ < 3) return false;
    const std::size_t length = buffer_[2];
    // An impossible length, or below a wrong sum, means the start pair was false. Dropping one
    // byte makes the scan resume past it instead of stalling.
    if (length > kFrameMaxData) {
      Consume(1);
      continue;
    }
    const std::size_t total = length + kFrameOverhead;
    if (size_ < total) return false;
    if (FrameSum(buffer_ + 2, length + 4) != buffer_[total - 1]) {
      Consume(1);
      continue;
    }
    std::memcpy(frame.raw, buffer_, total);
    frame.size = total;
    Consume(total);
    return true;
  }
}

}  // namespace sim
