// The service history's SQLite side as the panel tool reaches it: libsqlite3 costs the tool's
// start-up memory and time, yet nothing reads or writes the history before the first entry or
// the History window. So the store is built into a module of its own, which the tool loads the
// first time the history is opened; orvane-cli and the team sync module link it.
#pragma once

#include "history/history_store.h"

namespace history {

// What the module offers: Store::Open.
struct HistoryStoreModule {
  StoreOpener open;
};

// The module's file name without the platform's prefix and suffix (liborvane-history-store.so),
// and its one exported function, which returns the module's table.
inline constexpr const char* HISTORY_STORE_MODULE = "orvane-history-store";
inline constexpr const char* HISTORY_STORE_ENTRY = "orvane_history_store_module";

}  // namespace history
