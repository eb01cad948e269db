// One link to one controller, what its exchanges remember between calls, and what the front end
// working it lends it. Whoever works the unit owns it: orvane-cli one per unit session (one
// thread each), the panel tool the program's link (ProgramLink), whose parts the panel's code
// knows by their own names (fCommOpen, fUsbLink, pingShortForm, liveShortForm).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/frame.h"
#include "core/live_records.h"
#include "link/link.h"

namespace device {

// What a front end lends the work on its link. Any of them may be left empty: no progress, the
// steady clock of the standard library, no backup folder (a send with bypass flags is then
// refused), and no backup file standing in for an unreadable controller area.
struct LinkHooks {
  // Progress of a block transfer: done and total bytes of the image.
  std::function<void(std::uint32_t done, std::uint32_t total)> progress;
  // The seconds clock that times the reply waits.
  std::function<double()> clock;
  // The folder the backup files live in ("" when there is none).
  std::function<std::string()> backupFolder;
  // Asked whether a backup file found on disk may stand in for a controller area that does not
  // read back sound (the panel tool asks the operator).
  std::function<bool(std::uint16_t area)> useBackup;
};

struct UnitLink {
  LinkHooks hooks;

  std::unique_ptr<devlink::Link> link;
  bool open = false;  // a link is open
  bool usb = false;   // the open (or last opened) link is the USB adapter

  bool pingShortForm = false;      // the controller answers pings in the 62-byte form
  std::uint8_t liveShortForm = 0;  // the next live read expects the 62-byte form

  // Serves both the frame being sent and the reply, which overwrites it.
  std::uint8_t frameBuffer[frame::kMaxFrame] = {};
  // Replies land here first and reach a record only when they are good.
  std::uint8_t replyBuffer[frame::kMaxData] = {};

  // The unit's backup files held for the send under way (see HoldUnitBackups).
  int heldLock = -1;
  std::string heldLockPath;
  bool heldByAnother = false;  // the last secure step found them held by another send
};

// The panel tool's link.
UnitLink& ProgramLink();

}  // namespace device
