// The bypass mask as the operator toggles it on the PARAM panel.
#pragma once

#include "core/bypass_mask.h"

// Flips the row of `control` in the mask and its colour; false for a row that cannot be bypassed
// or when the colour could not be set.
bool ToggleByPass(int control);
