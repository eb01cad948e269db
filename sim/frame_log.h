// The log of received frames (--log FILE): one line per frame that checked, its bytes in hex
// separated by spaces, flushed before the reply goes out so a test sees it once it has the reply.
#pragma once

#include <string>

#include "frame_codec.h"

namespace sim {

bool OpenFrameLog(const std::string& path, std::string& error);
void LogFrame(const Frame& frame);  // no-op without a log
bool ClearFrameLog();               // empties the log; true also without a log
void CloseFrameLog();

}  // namespace sim
