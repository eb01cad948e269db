// Line-rate emulation: the pseudo-terminal moves bytes at once, a real cable does not. At
// 19200 baud 8N1 a byte takes 10 bit times, at 312500 baud 8N2 11. A reply starts only when the
// request would have fully arrived, and each reply byte leaves at its own absolute deadline, so
// sleeping late never adds up over a frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// 0 (as fast as possible), 19200 or 312500; false for any other rate.
bool SetLineRate(unsigned baud);
std::int64_t NowNs();  // monotonic clock

// Bytes just read from the master: they occupied the wire for their transfer time.
void NoteReceived(std::size_t count);
// Writes `count` bytes to `fd` at line rate, `delayMs` after the request has arrived. False
// when the bytes could not be written (nobody reads the other end for a long time).
bool SendAtLineRate(int fd, const std::uint8_t* bytes, std::size_t count, std::uint32_t delayMs);

}  // namespace sim
