// The control channel: one command per line on standard input, one answer line on standard
// output ("ok", "ok <value>" or "error <why>"). Lets tests switch faults, reply form, identity
// and model fields while the simulator runs. The commands are listed in options.cpp (--help).
#pragma once

#include <string>

namespace sim {

// Answers one control line; sets `quit` for "quit".
std::string HandleControlLine(const std::string& line, bool& quit);

// Reads once from `fd` (call it when poll() reports it readable, so the read does not block;
// standard input is shared with the parent and stays blocking) and answers every complete line.
// Returns false at the end of the input, after which it is not to be watched any more.
bool ServeControlInput(int fd, bool& quit);

}  // namespace sim
