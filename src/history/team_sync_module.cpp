// The entry of the team sync module (team_sync_module.h). Everything else in the module is
// hidden, so its copies of the history's code never stand in for the program's own.
#include "history/team_sync_module.h"

#include "history/background_sync.h"

extern "C" [[gnu::visibility("default")]] const history::TeamSyncModule* orvane_team_sync_module() {
  static constexpr history::TeamSyncModule kModule{
      history::CleanServerAddress, history::SyncInBackground, history::WaitForBackgroundSync};
  return &kModule;
}
