// The version text the controller gave at the last connect, for the main panel and the service
// history.
#pragma once

#include "device/controller_checks.h"

// Terminated; empty before the first connect.
const char* ControllerVersionText();
// Where a connect reads it (device::VERSION_TEXT_SIZE bytes).
char* ControllerVersionSlot();
