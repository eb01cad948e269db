/*
 * Resolves the team sync module's entry table once and caches the result, so the loader runs, and
 * a failure is reported, on the first call alone.
 */
#include "app/team_server.h"

#include <string>

#include "history/history_recorder.h"
#include "platform/ui.h"

namespace {

constexpr const char* kNotLoadedText =
    "The team server is not reached: its sync module could not be loaded. The entries stay in "
    "this machine's history.";

}  // namespace

const history::TeamSyncModule* TeamSync() {
  static bool tried = false;
  static const history::TeamSyncModule* module = nullptr;
  if (tried) return module;
  // Set before loading, so a nullptr result is cached too and never tried again.
  tried = true;
  std::string error;
  module = platform::LoadModuleTable<const history::TeamSyncModule>(
      history::TEAM_SYNC_MODULE, history::TEAM_SYNC_ENTRY, &error);
  if (module == nullptr) platform::MessagePopup(history::HISTORY_TITLE, kNotLoadedText, error);
  return module;
}
