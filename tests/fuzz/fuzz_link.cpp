/*
 * A scripted controller link for the fuzz targets: a read that runs out of queued bytes pulls the
 * next segment of the fuzzer's script, which queues raw bytes, queues a built reply frame, fails
 * the next call, or silences the controller. Writes are kept as frames and reads as records, and
 * each short read moves the link's clock on by one time-out.
 */
#include "fuzz_link.h"

#include <algorithm>

#include "core/frame.h"
#include "core/identity.h"

namespace fuzz {

namespace {

constexpr double kLinkTimeoutSeconds = devlink::kLinkTimeoutMs / 1000.0;

}  // namespace

bool FuzzLink::arrive() {
  if (script_.remaining() == 0) return false;
  // The low two bits pick the segment kind; the next byte gives its length, fewer at the script's
  // end.
  const std::uint8_t mode = script_.byte() & 3;
  std::uint8_t bytes[256];
  const std::size_t n = script_.take(bytes, script_.byte());
  switch (mode) {
    case 0:
      queued_.insert(queued_.end(), bytes, bytes + n);
      break;
    case 1: {
      // Echoes the last written command unless replyCommand_ is set; capping at kMaxData keeps
      // Build from refusing.
      std::uint8_t command = written_.empty() ? 0 : written_.back()[3];
      if (replyCommand_ >= 0) command = static_cast<std::uint8_t>(replyCommand_);
      const std::size_t length = std::min(n, frame::kMaxData);
      std::uint8_t reply[frame::kMaxFrame];
      const std::size_t size = frame::Build(reply, FIRMWARE_CODE, command, bytes, length);
      queued_.insert(queued_.end(), reply, reply + size);
      break;
    }
    case 2:
      failNext_ = true;
      break;
    default:
      silent_ = true;
      break;
  }
  return true;
}

long FuzzLink::read(std::uint8_t* data, std::size_t count) {
  std::vector<std::uint8_t> got;
  while (got.size() < count) {
    if (queued_.empty()) {
      // A segment that arrives now is still in time for this read, unless the controller has
      // gone silent or the driver fails first.
      if (silent_ || failNext_ || !arrive()) break;
      continue;
    }
    got.push_back(queued_.front());
    queued_.pop_front();
  }
  if (failNext_ && got.size() < count) {
    failNext_ = false;
    // Bytes already taken return to the queue front, so the next read sees them.
    queued_.insert(queued_.begin(), got.begin(), got.end());
    reads_.push_back({count, -1, {}});
    return -1;
  }
  if (got.size() < count) {
    // The time-out ends the silence, so later reads can receive again.
    silent_ = false;
    seconds_ += kLinkTimeoutSeconds;
  }
  std::copy(got.begin(), got.end(), data);
  const auto result = static_cast<long>(got.size());
  reads_.push_back({count, result, std::move(got)});
  return result;
}

long FuzzLink::write(const std::uint8_t* data, std::size_t count) {
  if (failNext_) {
    failNext_ = false;
    return -1;
  }
  written_.emplace_back(data, data + count);
  return static_cast<long>(count);
}

int FuzzLink::flushInput() {
  ++inputFlushes_;
  queued_.clear();
  return 0;
}

}  // namespace fuzz
