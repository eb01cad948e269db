// The team server's sync, from the module that holds it (history/team_sync_module.h), loaded the
// first time the settings name a server.
#pragma once

#include "history/team_sync_module.h"

// nullptr when the module cannot be loaded: the operator is told once, in a message titled
// "History", and the entries stay in this machine's history.
const history::TeamSyncModule* TeamSync();
