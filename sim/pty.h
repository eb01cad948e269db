// The simulator's pseudo-terminal: the master is the controller's end of the cable, the slave
// is the serial device the tool opens.
#pragma once

#include <string>

namespace sim {

struct Pty {
  int master = -1;
  // Held open for the whole run: without it the master reports a hang-up (and reads fail with
  // EIO) whenever the tool has the slave closed, and the line settings would be lost between
  // the tool's opens.
  int slave = -1;
  std::string slavePath;
};

// Opens a pair in raw mode (8 bits, no echo, no line editing); the master is non-blocking.
bool OpenPty(Pty& pty, std::string& error);
void ClosePty(Pty& pty);

// Places a symbolic link `linkPath` -> `target`, replacing an older symbolic link there (never
// a file or folder).
bool PlaceLink(const std::string& linkPath, const std::string& target, std::string& error);
// Removes the link again, when it still points at `target`.
void RemoveLink(const std::string& linkPath, const std::string& target);

}  // namespace sim
