#include "history/background_sync.h"

#include <atomic>
#include <thread>

namespace history {

namespace {

// A server that does not answer gives up after this long instead of the system's TCP time-out;
// a connect_timeout of the settings comes later in the string and wins.
constexpr const char* kConnectTimeout = "connect_timeout=5 ";

std::atomic<bool> running{false};
SyncResult lastResult;
// Joined on exit, so a sync under way ends before the process does.
std::jthread worker;

// The thread keeps its own copies of the arguments for as long as it runs.
void Run(const std::string& path, const std::string& conninfo) {
  SyncResult result;
  std::unique_ptr<Store> store = Store::Open(path, &result.error);
  if (store != nullptr) result = SyncWithServer(*store, kConnectTimeout + conninfo);
  lastResult = result;
  running = false;
}

}  // namespace

bool SyncInBackground(const std::string& historyPath, const std::string& conninfo) {
  if (running.exchange(true)) return false;
  if (worker.joinable()) worker.join();
  worker = std::jthread(Run, historyPath, conninfo);
  return true;
}

SyncResult WaitForBackgroundSync() {
  if (worker.joinable()) worker.join();
  return lastResult;
}

}  // namespace history
