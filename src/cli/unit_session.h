// One controller behind one link for the length of a command: the link opened by its name and
// checked as the panel tool checks it on connect.
#pragma once

#include <string>

#include "core/file_locations.h"

// Where ports/ (the COM names) and dati/ (the backup files) are: beside a portable copy of the
// program, or in the user's folders, as for orvane-user.
FileLocations ProgramFiles();

// For the tool's own tests only: ORVANE_TEST_WAIT_SCALE, a factor above 0 and at most 1, shortens
// the link time-out and the reply wait so that a test of a failure path does not sleep through
// the full waits. Unset, malformed or out of range, the waits are the program's.
void ScaleWaitsForTesting();

// Opens the port and verifies the controller; EXIT_DONE, or the exit code with its message
// already on standard error. The link stays open only after EXIT_DONE.
int ConnectUnit(const std::string& port);
// The version text of the controller ConnectUnit verified last.
const std::string& ConnectedVersion();
// Closes the link again.
void DisconnectUnit();

// Reads PARAM, CALIB and INFO into the records, showing progress; false when a read failed (its
// message already on standard error).
bool ReadAllAreas(const std::string& port);
