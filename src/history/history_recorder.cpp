#include "history/history_recorder.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace history {

namespace {

namespace fs = std::filesystem;

std::string historyFile;
ReportFn reportHook = nullptr;
bool reported = false;
std::vector<Entry> waiting;  // reached neither the history nor the spool

std::string SpoolFile() {
  return (fs::path(historyFile).parent_path() / SPOOL_FILE_NAME).string();
}

void ReportOnce(const std::string& reason) {
  if (reported || reportHook == nullptr) return;
  reported = true;
  reportHook("The service history cannot be written (" + reason + "): " + historyFile +
             "\nThis entry is kept and written later.");
}

std::unique_ptr<Store> OpenIn(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  return Store::Open(path, error);
}

// Entries of an earlier run that could not reach the history go in now; the spool file goes
// only once they are all in.
bool DrainSpool(Store& history) {
  std::error_code ec;
  if (!fs::exists(SpoolFile(), ec)) return true;
  std::string error;
  std::unique_ptr<Store> spool = Store::Open(SpoolFile(), &error);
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
  std::unique_ptr<Store> spool = Store::Open(SpoolFile(), &error);
  if (spool == nullptr || !spool->InsertAll(waiting, false)) return false;
  waiting.clear();
  return true;
}

}  // namespace

std::string HistoryFileBeside(const std::string& backupFolder) {
  if (backupFolder.empty()) return "";
  return (fs::path(backupFolder).parent_path() / HISTORY_FILE_NAME).string();
}

void SetHistoryFile(const std::string& path, ReportFn report) {
  historyFile = path;
  reportHook = report;
  reported = false;
}

const std::string& HistoryFile() {
  return historyFile;
}

std::unique_ptr<Store> OpenHistory(std::string* error) {
  if (historyFile.empty()) {
    *error = "no folder for the history";
    return nullptr;
  }
  std::unique_ptr<Store> store = OpenIn(historyFile, error);
  if (store != nullptr) DrainSpool(*store);
  return store;
}

void Record(Entry entry) {
  if (historyFile.empty()) return;
  waiting.push_back(std::move(entry));
  std::string error;
  std::unique_ptr<Store> store = OpenHistory(&error);
  if (store != nullptr && store->InsertAll(waiting, false)) {
    waiting.clear();
    return;
  }
  ReportOnce(store != nullptr ? store->Error() : error);
  SpoolWaiting();
}

std::size_t PendingInMemory() {
  return waiting.size();
}

std::optional<Entry> LastParamReadOf(std::int32_t serial) {
  std::string error;
  std::unique_ptr<Store> store = OpenHistory(&error);
  if (store == nullptr) return std::nullopt;
  return store->LastParamRead(serial);
}

}  // namespace history
