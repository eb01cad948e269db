#include "history/history_recorder.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/records.h"

namespace history {

namespace {

namespace fs = std::filesystem;

// The units' threads of orvane-cli record at once: everything below is one program-wide state,
// changed and read under this lock only.
std::mutex recorderLock;
std::string historyFile;
ReportFn reportHook = nullptr;
StoreOpener opener = nullptr;
bool reported = false;
std::vector<Entry> waiting;  // reached neither the history nor the spool

std::string SpoolFile() {
  return (fs::path(historyFile).parent_path() / SPOOL_FILE_NAME).string();
}

// The text to tell the operator, once per run; "" when it was told already.
std::string ReportOnce(const std::string& reason) {
  if (reported || reportHook == nullptr) return "";
  reported = true;
  return "The service history cannot be written (" + reason + "): " + historyFile +
         "\nThis entry is kept and written later.";
}

std::unique_ptr<Store> OpenIn(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  return opener(path, error, SCHEMA_VERSION);
}

// Entries of an earlier run that could not reach the history go in now; the spool file goes
// only once they are all in.
bool DrainSpool(Store& history) {
  std::error_code ec;
  if (!fs::exists(SpoolFile(), ec)) return true;
  std::string error;
  std::unique_ptr<Store> spool = opener(SpoolFile(), &error, SCHEMA_VERSION);
  if (spool == nullptr) return false;
  std::vector<Entry> entries = spool->Unpushed(1 << 30);
  if (!history.InsertAll(entries, false)) return false;
  spool.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(SpoolFile() + suffix, ec);
  return true;
}

// Into the spool when the history refuses them; true when nothing is left in memory.
bool SpoolWaiting() {
  std::string error;
  std::unique_ptr<Store> spool = opener(SpoolFile(), &error, SCHEMA_VERSION);
  if (spool == nullptr || !spool->InsertAll(waiting, false)) return false;
  waiting.clear();
  return true;
}

// OpenHistory with the lock held.
std::unique_ptr<Store> OpenLocked(std::string* error) {
  if (historyFile.empty()) {
    *error = "no folder for the history";
    return nullptr;
  }
  std::unique_ptr<Store> store = OpenIn(historyFile, error);
  if (store != nullptr) DrainSpool(*store);
  return store;
}

}  // namespace

std::string HistoryFileBeside(const std::string& backupFolder) {
  if (backupFolder.empty()) return "";
  return (fs::path(backupFolder).parent_path() / HISTORY_FILE_NAME).string();
}

void SetHistoryFile(const std::string& path, ReportFn report, StoreOpener open) {
  const std::lock_guard<std::mutex> locked(recorderLock);
  historyFile = path;
  reportHook = report;
  opener = open;
  reported = false;
}

std::string HistoryFile() {
  const std::lock_guard<std::mutex> locked(recorderLock);
  return historyFile;
}

std::unique_ptr<Store> OpenHistory(std::string* error) {
  const std::lock_guard<std::mutex> locked(recorderLock);
  return OpenLocked(error);
}

void Record(Entry entry) {
  std::string text;
  ReportFn report = nullptr;
  {
    const std::lock_guard<std::mutex> locked(recorderLock);
    if (historyFile.empty()) return;
    waiting.push_back(std::move(entry));
    std::string error;
    std::unique_ptr<Store> store = OpenLocked(&error);
    if (store != nullptr && store->InsertAll(waiting, false)) {
      waiting.clear();
      return;
    }
    text = ReportOnce(store != nullptr ? store->Error() : error);
    report = reportHook;
    SpoolWaiting();
  }
  // Outside the lock: the panel tool's message runs an event loop, in which another entry may
  // be recorded.
  if (!text.empty()) report(text);
}

std::size_t PendingInMemory() {
  const std::lock_guard<std::mutex> locked(recorderLock);
  return waiting.size();
}

std::optional<Entry> LastReadOf(std::int32_t serial, std::uint16_t area) {
  std::string error;
  std::unique_ptr<Store> store = OpenHistory(&error);
  if (store == nullptr) return std::nullopt;
  return area == AREA_CALIB ? store->LastCalibRead(serial) : store->LastParamRead(serial);
}

}  // namespace history
