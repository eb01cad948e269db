// The controller's answer to each command of the table; unknown commands go unanswered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "frame_codec.h"
#include "reply.h"

namespace sim {

inline constexpr std::uint8_t kCmdVersion = 1;
inline constexpr std::uint8_t kCmdPing = 3;
inline constexpr std::uint8_t kCmdWriteBegin = 4;
inline constexpr std::uint8_t kCmdWriteBlock = 5;
inline constexpr std::uint8_t kCmdLiveData = 6;
inline constexpr std::uint8_t kCmdReadBlock = 8;
inline constexpr std::uint8_t kCmdOneShotTest = 10;
inline constexpr std::uint8_t kCmdInfoData = 11;
inline constexpr std::uint8_t kCmdDataName = 14;

inline constexpr std::size_t kInfoDataSize = 18;
inline constexpr std::size_t kMaxVersionText = 128;

// Who the controller says it is.
struct Identity {
  std::uint16_t firmwareCode = 4;  // in every reply frame and in the info record
  char parVersion = 'c';
  char ioVersion = 'b';
  char revision[2] = {'1', '2'};
  std::string versionText = "ORVANE 0004 c rev 12";
  std::size_t liveForm = 120;  // 62 or 120: size of the ping and live data replies
};

Identity& CurrentIdentity();

void HandleFrame(const Frame& frame, double now, Reply& reply);

}  // namespace sim
