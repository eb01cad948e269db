// What a command handler answers: the reply's data, or nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame_codec.h"

namespace sim {

struct Reply {
  std::uint8_t data[kFrameMaxData];
  std::size_t length = 0;
  bool silent = false;      // the command gets no reply
  bool areaStored = false;  // a write completed and changed an area
};

}  // namespace sim
