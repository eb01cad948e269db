#include "app/history_entries.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/compare_lines.h"
#include "app/event_pump.h"
#include "app/panels.h"
#include "app/par_files.h"
#include "app/param_panel.h"
#include "core/par_file_image.h"
#include "core/popup_texts.h"
#include "core/record_compare.h"
#include "core/records.h"
#include "device/par_file.h"
#include "history/entry_records.h"
#include "platform/compare_window.h"
#include "platform/ui.h"

namespace {

constexpr const char* kLoadTitle = "Load";
constexpr const char* kStoreTitle = "Store";
constexpr std::size_t kPathSize = 4096;
constexpr std::size_t kMinuteLength = 16;  // "2026-12-16 10:42"

// The one word of the configuration name that tells what the entry was.
const char* ActionWord(const std::string& action) {
  if (action == history::ACTION_SEND_PARAM || action == history::ACTION_SEND_CALIB ||
      action == history::ACTION_SEND_INFO || action == history::ACTION_CLI_SEND)
    return "send";
  if (action == history::ACTION_COMPARE || action == history::ACTION_CLI_DIFF) return "compare";
  return "read";
}

// The program-wide records, the mask and the file image, put back as they were when it goes.
class KeptRecords {
 public:
  KeptRecords() {
    std::memcpy(param_, ParamRecord, sizeof param_);
    std::memcpy(calib_, CalibRecord, sizeof calib_);
    std::memcpy(info_, InfoRecord, sizeof info_);
    std::memcpy(mask_, ByPassMask, sizeof mask_);
    std::memcpy(image_, ParFileImage, sizeof image_);
  }
  ~KeptRecords() {
    std::memcpy(ParamRecord, param_, sizeof param_);
    std::memcpy(CalibRecord, calib_, sizeof calib_);
    std::memcpy(InfoRecord, info_, sizeof info_);
    std::memcpy(ByPassMask, mask_, sizeof mask_);
    std::memcpy(ParFileImage, image_, sizeof image_);
  }
  KeptRecords(const KeptRecords&) = delete;
  KeptRecords& operator=(const KeptRecords&) = delete;

 private:
  std::uint8_t param_[PARAM_RECORD_SIZE], calib_[CALIB_RECORD_SIZE], info_[INFO_RECORD_SIZE];
  std::uint8_t mask_[BYPASS_MASK_SIZE], image_[PARFILE_SIZE];
};

// The records as loading the entry into the panel leaves them. An entry comes from no file, so
// the file image is cleared as a load clears it, and header bytes 8-13 of a file stored from
// these records stay zero.
bool TakeEntry(const history::Entry& entry, std::string* why) {
  if (!history::LoadEntryRecords(entry, ProgramRecords(), why, history::Missing::KeepRecord))
    return false;
  std::memset(ParFileImage, 0, sizeof ParFileImage);
  return true;
}

// Store's steps after its dialog, for the entry's records in place of the panel's.
bool WriteEntry(const history::Entry& entry, const char* path, std::string* why) {
  if (!GatherAllPanels()) return false;  // the records the entry leaves as they are
  const KeptRecords kept;
  if (!TakeEntry(entry, why)) return false;
  RecordsToParFileImage(ParFileImage);
  device::FileFault fault;
  if (device::WriteParFile(path, device::Existing::Replace, &fault)) return true;
  // As Store tells it: the file and the system's reason.
  *why = "File: " + fault.path + "\n" + fault.cause;
  return false;
}

std::string Heading(const history::Entry& entry) {
  return HistoryTime(entry.timeMs) + " " + entry.action;
}

ParSet SetOf(const history::Entry& entry) {
  return {history::EntryRecord(entry, AREA_PARAM), history::EntryRecord(entry, AREA_CALIB),
          history::EntryRecord(entry, AREA_INFO),
          entry.mask.size() == BYPASS_MASK_SIZE ? entry.mask.data() : nullptr};
}

// Which areas both entries hold: only those are compared.
std::string CommonAreas(const ParSet& a, const ParSet& b) {
  std::string names;
  const struct {
    const std::uint8_t *first, *second;
    const char* name;
  } areas[] = {{a.param, b.param, "PARAM"}, {a.calib, b.calib, "CALIB"}, {a.info, b.info, "INFO"}};
  for (const auto& area : areas) {
    if (area.first == nullptr || area.second == nullptr) continue;
    names += (names.empty() ? "" : ", ") + std::string(area.name);
  }
  return names;
}

}  // namespace

std::string HistoryTime(std::int64_t timeMs) {
  std::string text = history::LocalText(timeMs).substr(0, 19);  // without the milliseconds
  text[10] = ' ';                                               // no 'T' between date and time
  return text;
}

std::string HistoryConfigName(const history::Entry& entry) {
  return "History " + HistoryTime(entry.timeMs).substr(0, kMinuteLength) + " " +
         ActionWord(entry.action);
}

void LoadEntryIntoPanel(const history::Entry& entry) {
  const int cursor = ShowWaitCursor();
  platform::ProcessDrawEvents();
  GatherAllPanels();  // the records keep what the panel shows where the entry replaces nothing
  std::string why;
  const bool loaded = TakeEntry(entry, &why);
  if (loaded) {
    CopyParRefData();
    CopyByPassRefData();
    ShowConfigName(HistoryConfigName(entry).c_str());
  }
  const bool shown = !loaded || ScatterAllPanels();
  platform::SetMouseCursor(cursor);
  if (!loaded) {
    platform::MessagePopup(kLoadTitle, GENERIC_ERROR_TEXT, why);
  } else if (!shown) {
    platform::MessagePopup(kLoadTitle, GENERIC_ERROR_TEXT);
  }
}

void SaveEntryAsParFile(const history::Entry& entry) {
  char path[kPathSize] = "";
  const std::string proposal = std::to_string(entry.unit.serial) + " " + HistoryConfigName(entry);
  const int chosen = ChooseParFileToStore(proposal.c_str(), path, sizeof path);
  if (chosen == 0) return;
  const int cursor = ShowWaitCursor();
  std::string why;
  const bool written = chosen > 0 && WriteEntry(entry, path, &why);
  platform::SetMouseCursor(cursor);
  if (!written) platform::MessagePopup(kStoreTitle, GENERIC_ERROR_TEXT, why);
}

void CompareEntries(const history::Entry& older, const history::Entry& newer) {
  const ParSet first = SetOf(older), second = SetOf(newer);
  const std::string common = CommonAreas(first, second);
  const std::vector<FieldDifference> differences = CompareParSets(first, second);
  const std::string summary = common.empty() ? "The two entries hold no area in common"
                                             : CompareSummary(differences) + " in " + common;
  platform::ViewCompareWindow(summary, Heading(older), Heading(newer), CompareLinesOf(differences));
}
