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

// The link implementer adds the pure build / header-check / checksum functions here.
