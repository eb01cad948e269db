// Blocking reads and writes with a deadline on a non-blocking file descriptor (a terminal).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "link/deadline.h"

namespace devlink {

// Reads until `count` bytes have arrived or the deadline passes; returns the count read (fewer
// at the deadline, 0 when nothing came), negative when the other side hung up or the descriptor
// failed. `byteTime` is the wire time of one byte: once bytes are coming, the rest cannot be
// complete before their wire time, so the read sleeps that long instead of waking for each byte.
long ReadUntil(int fd, std::uint8_t* data, std::size_t count, const Deadline& deadline,
               std::chrono::nanoseconds byteTime);
// Writes all bytes before the deadline; returns `count`, negative on error or time-out.
long WriteAll(int fd, const std::uint8_t* data, std::size_t count, const Deadline& deadline);

}  // namespace devlink
