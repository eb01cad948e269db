// The bypass mask, the PARAM panel's events and the check for unsaved changes.
#pragma once

#include <cstdint>

#include "core/bypass_mask.h"

bool ToggleByPass(int control);
bool ParDataChanged();
bool ByPassChanged();
bool DiscardNewData();
bool ParTimer();
int DoPrmEvent(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
