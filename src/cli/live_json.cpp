/*
 * Turns one shown live record into a JSON object whose keys come from the live tables' field
 * names, so a script reads the same values as the spreadsheet line.
 */
#include "live_json.h"

#include <cstdlib>

Json LiveRecordJson(const std::string& timestamp, const LiveShown& shown) {
  Json record;
  record["time"] = timestamp;
  Json& measures = record["measures"];
  for (int i = 0; i < LIVE_MEASURES; ++i) {
    // Rounded as the monitor shows it, so a script sees the digits a technician sees.
    const std::string text = FormatShownNumber(shown.measures[i], LiveColumnDecimals(i));
    // The rounded text is parsed back, so the number carries only the digits shown: 12.3456 shown
    // with one decimal becomes 12.3.
    measures[kLiveMeasures[i].field] = std::strtod(text.c_str(), nullptr);
  }
  Json& lamps = record["lamps"];
  for (int i = 0; i < LIVE_LAMPS; ++i) lamps[kLiveLamps[i].field] = shown.lamps[i] ? 1 : 0;
  const LiveCommandRecord& s = shown.switches;
  // Paired by index with kLiveSwitchNames, so this order decides which name each value gets.
  const int switches[LIVE_COMMAND_SIZE] = {s.activeGeneration, s.stopGeneration, s.resetAlarm,
                                           s.active60HzOut,    s.limPeakCurrent, s.vOutLevel,
                                           s.pOutLevel};
  for (std::size_t i = 0; i < LIVE_COMMAND_SIZE; ++i)
    record["switches"][kLiveSwitchNames[i]] = switches[i];
  // Only the error-list lines that are not blank.
  record["errors"] = shown.errLines;
  return record;
}
