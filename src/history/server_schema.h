// The server's tables and their version, brought up to date by ordered steps on connect.
#pragma once

#include <libpq-fe.h>

#include <string>

namespace history {

// One step per version; the steps run under a lock, so two machines syncing at once for the
// first time do not both create the tables.
bool MigrateServer(PGconn* server, std::string* error);

}  // namespace history
