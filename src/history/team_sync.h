// Sync of the local history with the team's PostgreSQL server: the local entries the server does
// not hold yet are pushed, exactly once (the entry id is unique there and a repeated one is
// passed over), and marked pushed only after the server committed them; then the entries of the
// team's other machines are pulled.
#pragma once

#include <string>

#include "history/history_store.h"

namespace history {

struct SyncResult {
  bool done = false;
  int pushed = 0;
  int pulled = 0;
  std::string error;  // why it stopped, when not done
};

// Entries per server transaction.
inline constexpr int SYNC_BATCH = 1000;

// Called after each batch the server committed (tests stop the server there).
using BatchHook = void (*)(int pushedSoFar);

// `conninfo` must hold no password (CleanServerAddress).
SyncResult SyncWithServer(Store& local, const std::string& conninfo, int batch = SYNC_BATCH,
                          BatchHook afterBatch = nullptr);

}  // namespace history
