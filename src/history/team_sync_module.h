// The team server's sync as the panel tool reaches it: libpq, with the TLS, Kerberos and LDAP
// libraries it brings, would more than double the libraries the tool maps at start-up for a
// server most machines never name. So the sync is built into a module of its own, which the tool
// loads the first time a server is named; orvane-cli, which starts a sync when asked, links it.
#pragma once

#include <string>

#include "history/server_address.h"
#include "history/team_sync.h"

namespace history {

// What the module offers: CleanServerAddress, and the sync on a thread of its own
// (background_sync.h).
struct TeamSyncModule {
  ServerAddress (*cleanServerAddress)(const std::string& conninfo);
  bool (*syncInBackground)(const std::string& historyPath, const std::string& conninfo);
  SyncResult (*waitForBackgroundSync)();
};

// The module's file name without the platform's prefix and suffix (liborvane-team-sync.so), and
// its one exported function, which returns the module's table.
inline constexpr const char* TEAM_SYNC_MODULE = "orvane-team-sync";
inline constexpr const char* TEAM_SYNC_ENTRY = "orvane_team_sync_module";
using TeamSyncEntry = const TeamSyncModule* (*)();

}  // namespace history
