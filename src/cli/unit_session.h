// One controller behind one link for the length of a command: the link opened by its name and
// checked as the panel tool checks it on connect.
#pragma once

#include <string>

#include "core/file_locations.h"
#include "core/unit_records.h"
#include "device/unit_link.h"
#include "terminal_progress.h"

// Where ports/ (the COM names) and dati/ (the backup files) are: beside a portable copy of the
// program, or in the user's folders, as for orvane-user.
FileLocations ProgramFiles();

// For the tool's own tests only: ORVANE_TEST_WAIT_SCALE, a factor above 0 and at most 1, shortens
// the link time-out and the reply wait so that a test of a failure path does not sleep through
// the full waits. Unset, malformed or out of range, the waits are the program's.
void ScaleWaitsForTesting();

// One unit's link and the records its work fills, owned by the code that works the unit; its
// transfers report to its own progress bar.
struct UnitSession {
  UnitSession() { link.hooks.progress = progress.hook(); }
  UnitSession(const UnitSession&) = delete;
  UnitSession& operator=(const UnitSession&) = delete;

  device::UnitLink link;
  UnitRecords records;
  TerminalProgress progress;
  std::string version;  // the version text of the controller ConnectUnit verified
};

// Opens the port and verifies the controller; EXIT_DONE, or the exit code with its message
// already on standard error. The link stays open only after EXIT_DONE.
int ConnectUnit(UnitSession& unit, const std::string& port);
// Closes the link again.
void DisconnectUnit(UnitSession& unit);

// Reads PARAM, CALIB and INFO into the unit's records, showing progress; false when a read
// failed (its message already on standard error).
bool ReadAllAreas(UnitSession& unit, const std::string& port);
