// Compare and Compare with file... on the PARAM panel: what a send would change on the controller,
// and which of those fields the controller keeps (their bypass flags).
#pragma once

#include <cstdint>

// Reads the controller's PARAM and CALIB areas into the backup copies (never into the records),
// shows how the panel differs from them and sets the bypass flags the operator ticks.
std::uint8_t DoCompare();
// The same against a parameter file chosen in Load's dialog, without loading it.
std::uint8_t DoCompareWithFile();
