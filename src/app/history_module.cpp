#include "app/history_module.h"

#include "history/history_recorder.h"
#include "history/history_store_module.h"
#include "platform/ui.h"

namespace {

struct LoadedModule {
  const history::HistoryStoreModule* module = nullptr;
  std::string error;  // why it could not be loaded
};

// Tried once, by whichever thread asks first: a module that is missing stays missing for the run.
const LoadedModule& Module() {
  static const LoadedModule loaded = [] {
    LoadedModule result;
    result.module = platform::LoadModuleTable<const history::HistoryStoreModule>(
        history::HISTORY_STORE_MODULE, history::HISTORY_STORE_ENTRY, &result.error);
    return result;
  }();
  return loaded;
}

}  // namespace

std::unique_ptr<history::Store> OpenStoreFromModule(const std::string& path, std::string* error,
                                                    int version) {
  const LoadedModule& loaded = Module();
  if (loaded.module == nullptr) {
    *error = loaded.error;
    return nullptr;
  }
  return loaded.module->open(path, error, version);
}

bool HistoryModuleOrTell(const char* text) {
  if (Module().module != nullptr) return true;
  platform::MessagePopup(history::HISTORY_TITLE, text, Module().error);
  return false;
}
