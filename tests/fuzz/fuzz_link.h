// A link to a controller played by the fuzzer: what the program reads is a script of segments
// taken from the input, and everything the program writes is kept for the target to check.
//
// Each segment is a mode byte, a length byte and that many bytes:
//   mode 0  the bytes arrive as they are;
//   mode 1  they arrive framed as a proper reply to the expected command, by default the one last
//           written, with at most 128 of the bytes (so the fuzzer
//           reaches the replies that pass every frame test with any content and length);
//   mode 2  the next read or write fails with a driver error;
//   mode 3  nothing more arrives for one read time-out.
// A read takes the bytes as the segments arrive until it has its count. A silence, a driver error
// or the end of the script ends it early: it returns what it has, as a real read does when its
// time-out expires, and the link's clock moves on by one link time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "fuzz_check.h"
#include "link/link.h"

namespace fuzz {

class FuzzLink : public devlink::Link {
 public:
  explicit FuzzLink(Input& script) : script_(script) {}

  long read(std::uint8_t* data, std::size_t count) override;
  long write(const std::uint8_t* data, std::size_t count) override;
  int flushInput() override;
  int flushOutput() override { return 0; }

  // The command that framed replies (mode 1) answer from now on.
  void replyTo(std::uint8_t command) { replyCommand_ = command; }

  // Every frame written, in order, as written.
  const std::vector<std::vector<std::uint8_t>>& written() const { return written_; }
  // How often the program emptied the receive queue.
  int inputFlushes() const { return inputFlushes_; }
  // Simulated seconds: one link time-out per read that timed out.
  double seconds() const { return seconds_; }
  // Each read since the last clear: what it returned and the bytes it handed out.
  struct Read {
    std::size_t asked;
    long result;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Read>& reads() const { return reads_; }
  void clearReads() { reads_.clear(); }

 private:
  // Lets the next segment arrive; false when the script is over.
  bool arrive();

  Input& script_;
  std::deque<std::uint8_t> queued_;
  bool failNext_ = false;
  bool silent_ = false;
  int replyCommand_ = -1;  // -1: the command last written
  std::vector<std::vector<std::uint8_t>> written_;
  std::vector<Read> reads_;
  int inputFlushes_ = 0;
  double seconds_ = 0.0;
};

}  // namespace fuzz
