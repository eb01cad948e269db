// The command frame of the controller link, as pure functions (no I/O):
//   AA F0 | N | command | code high | code low | N data bytes | checksum
// The checksum is the 8-bit sum of the bytes from N through the last data byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frame {

inline constexpr std::uint8_t kStart0 = 0xAA;
inline constexpr std::uint8_t kStart1 = 0xF0;
inline constexpr std::size_t kHeaderSize = 6;
inline constexpr std::size_t kMaxData = 128;
inline constexpr std::size_t kMaxFrame = kMaxData + 7;  // 135

}  // namespace frame

// Command codes.
inline constexpr std::uint8_t CMD_VERSION = 1;
inline constexpr std::uint8_t CMD_PING = 3;
inline constexpr std::uint8_t CMD_WRITE_BEGIN = 4;
inline constexpr std::uint8_t CMD_WRITE_BLOCK = 5;
inline constexpr std::uint8_t CMD_LIVE_DATA = 6;
inline constexpr std::uint8_t CMD_READ_BLOCK = 8;
inline constexpr std::uint8_t CMD_ONESHOT_TEST = 10;
inline constexpr std::uint8_t CMD_INFO_DATA = 11;
inline constexpr std::uint8_t CMD_DATA_NAME = 14;

namespace frame {

// A frame carrying `length` data bytes is this long.
constexpr std::size_t FrameSize(std::size_t length) {
  return length + 7;
}

// The checksum byte of a frame with these fields: the 8-bit sum of the length byte, the command,
// both code bytes and the `length` data bytes (`data` may be null when `length` is 0).
std::uint8_t Checksum(std::uint8_t length, std::uint8_t command, std::uint16_t code,
                      const std::uint8_t* data);

// Builds the frame into `out` (room for FrameSize(length) bytes) and returns its size; 0, with
// nothing written, when `length` exceeds kMaxData or data is missing for a non-empty frame.
std::size_t Build(std::uint8_t* out, std::uint16_t code, std::uint8_t command,
                  const std::uint8_t* data, std::size_t length);

// The verdict on a received 6-byte header, in the order the checks are made: the length is
// known to fit once the start bytes and the length are past.
enum class HeaderCheck { Ok, BadStart, TooLong, WrongCommand, WrongCode };
HeaderCheck CheckHeader(const std::uint8_t* header, std::uint16_t code, std::uint8_t command,
                        std::size_t maxLength);
// The data length a header announces.
inline std::uint8_t HeaderLength(const std::uint8_t* header) {
  return header[2];
}

}  // namespace frame
