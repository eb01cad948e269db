/*
 * Builds history entries from a unit session and connects the history file to orvane-cli:
 * InstallHistory names the file beside the backup folder, gives it a one-line error reporter on
 * standard error and the store opener. UnitEntry describes the unit from the session's records and
 * version, then copies the chosen areas and, if asked, the mask into the entry.
 */
#include "history_record.h"

#include <cstdio>

#include "core/area_image.h"
#include "core/records.h"
#include "history/history_capture.h"
#include "history/history_recorder.h"
#include "unit_session.h"

namespace {

// The reporter's text may span several lines; newlines become spaces so each report is one line on
// standard error.
void ReportToTerminal(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (c == '\n') c = ' ';
  std::fprintf(stderr, "orvane-cli: %s: %s\n", history::HISTORY_TITLE, line.c_str());
}

}  // namespace

void InstallHistory() {
  history::SetHistoryFile(history::HistoryFileBeside(ProgramFiles().backupFolder), ReportToTerminal,
                          history::Store::Open);
}

history::Entry UnitEntry(const UnitSession& unit, const char* action, bool done,
                         const std::string& failureText, const std::string& cause, unsigned areas,
                         bool withMask, const std::string& dataSetName) {
  history::Entry entry =
      history::NewEntry(history::UnitOnLink(unit.records, unit.version, dataSetName), action, done,
                        failureText, cause);
  // Only these three areas are looked at: an area is copied when its bit 1 << area is set, so any
  // other bit in `areas` is ignored.
  for (std::uint16_t area : {AREA_PARAM, AREA_CALIB, AREA_INFO})
    if (areas & (1u << area)) history::TakeArea(entry, unit.records, area);
  if (withMask) history::TakeMask(entry, unit.records);
  return entry;
}

std::string DataSetNameRead(const UnitSession& unit) {
  // ImageConfigName fills the fixed-size buffer, and the string is taken up to its first NUL.
  char name[CONFIG_NAME_FIELD];
  ImageConfigName(unit.records, name);
  return name;
}
