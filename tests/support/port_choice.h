// Makes a device the operator's link choice, the way a technician would: it appears as COMn in
// the ring after a rescan, and the ring is set to it.
#pragma once

#include <string>

#include "project_dir.h"

namespace testing_support {

// Links `device` as ports/comN, rebuilds RINGport and selects COMn in it; true when the ring
// shows COMn. Needs the MAIN panel loaded.
bool ChoosePort(const ProjectDir& dir, int n, const std::string& device);

// The name of the group that owns a device file ("?" when it has none).
std::string GroupOf(const std::string& device);

}  // namespace testing_support
