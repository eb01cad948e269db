// The entry of the history store module (history_store_module.h). Everything else in the module
// is hidden, so its copies of the history's code never stand in for the program's own.
#include "history/history_store_module.h"

extern "C" [[gnu::visibility("default")]] const history::HistoryStoreModule*
orvane_history_store_module() {
  static constexpr history::HistoryStoreModule kModule{history::Store::Open};
  return &kModule;
}
