// The panel resource this program was built with, checked by the build (check_panel_resource):
// the resource beside the program, when it holds those bytes, is not read twice as it starts.
#pragma once

#include "platform/start_up.h"

extern const platform::CheckedResource kCheckedPanelResource;
