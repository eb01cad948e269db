// The controller's own reading and writing of command frames:
//   AA F0 | N | command | code high | code low | N data bytes | checksum
// with the checksum the 8-bit sum of the bytes from N through the last data byte. Written apart
// from the tool's frame code on purpose, so that a mistake in one shows against the other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

inline constexpr std::uint8_t kStartByte0 = 0xAA;
inline constexpr std::uint8_t kStartByte1 = 0xF0;
inline constexpr std::size_t kFrameHeader = 6;
inline constexpr std::size_t kFrameMaxData = 128;
inline constexpr std::size_t kFrameOverhead = kFrameHeader + 1;
inline constexpr std::size_t kFrameMax = kFrameMaxData + kFrameOverhead;  // 135
// Replies may carry one byte more than a frame allows: the "too-long" fault sends such frames.
inline constexpr std::size_t kReplyMaxData = kFrameMaxData + 1;
inline constexpr std::size_t kReplyFrameMax = kReplyMaxData + kFrameOverhead;

// One received frame that checked, exactly as it came over the wire.
struct Frame {
  std::uint8_t raw[kFrameMax];
  std::size_t size;
  std::uint8_t length() const { return raw[2]; }
  std::uint8_t command() const { return raw[3]; }
  std::uint16_t code() const { return static_cast<std::uint16_t>((raw[4] << 8) | raw[5]); }
  const std::uint8_t* data() const { return raw + kFrameHeader; }
};

// Sum modulo 256 of `count` bytes.
std::uint8_t FrameSum(const std::uint8_t* bytes, std::size_t count);

// Writes the frame into `out` (room for kReplyFrameMax bytes); returns its size. `length` may be
// up to kReplyMaxData; the length byte then says 129, which no valid frame has.
std::size_t EncodeFrame(std::uint8_t* out, std::uint8_t command, std::uint16_t code,
                        const std::uint8_t* data, std::size_t length);

// Cuts frames out of the received byte stream. Bytes before a start pair, frames with an
// impossible length and frames that do not check are dropped one byte at a time, so the reader
// finds the next start pair even inside a damaged frame.
class FrameReader {
 public:
  // Room left for incoming bytes; after Next() has returned false less than one frame is held,
  // so there is always room.
  std::size_t Room() const { return sizeof(buffer_) - size_; }
  std::uint8_t* Tail() { return buffer_ + size_; }
  void Appended(std::size_t count) { size_ += count; }

  // The next complete frame that checks; false when more bytes are needed.
  bool Next(Frame& frame);
  // Bytes held that do not yet form a frame.
  bool HasPartial() const { return size_ > 0; }
  // Gives up on the partial frame at the front: drops its first byte so the search goes on.
  void DropFront() { Consume(1); }

 private:
  void Consume(std::size_t count);
  std::uint8_t buffer_[4 * kFrameMax];
  std::size_t size_ = 0;
};

}  // namespace sim
