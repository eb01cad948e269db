// The panel tool's sync: after an entry is written, the team's server gets it on a thread of its
// own, so that an unreachable server never holds up the operator. Entries the server does not
// get stay unpushed in the local history for the next time.
#pragma once

#include <string>

#include "history/team_sync.h"

namespace history {

// Starts a sync of the history file with the server (a connection string without password)
// unless one is under way; false when one was.
bool SyncInBackground(const std::string& historyPath, const std::string& conninfo);
// Waits for the sync under way, if any, and gives its result (not done when none ran).
SyncResult WaitForBackgroundSync();

}  // namespace history
