// A live record as one line of a spreadsheet file: the values the monitor shows, each with the
// decimals of its control, the lamps as 0/1, the switches and the error list. The panel tool's
// recorder and the command-line monitor write the same file through these functions.
//
// Columns: the local time, the measurement rows in the order of kLiveMeasures, the lamps in the
// order of kLiveLamps, the seven LiveCommand bytes, and the error list.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/live_records.h"

// How a measurement control presents its value: its label, its unit ("" when it has none) and
// its decimals. The panel's numeric controls carry the same texts and precisions.
struct LiveColumn {
  int control;  // LiveCtl:: constant
  const char* name;
  const char* unit;
  int decimals;
};
extern const LiveColumn kLiveColumns[LIVE_MEASURES];
// The column's name with its unit: "Voltage AC [V]", or the bare name when it has no unit.
std::string LiveColumnTitle(const LiveColumn& column);
extern const char* const kLiveLampNames[LIVE_LAMPS];
extern const char* const kLiveSwitchNames[LIVE_COMMAND_SIZE];

// Everything of one live record that goes into a line.
struct LiveShown {
  double measures[LIVE_MEASURES];
  std::uint8_t lamps[LIVE_LAMPS];
  LiveCommandRecord switches;
  std::vector<std::string> errLines;  // the error-list lines that hold entries, first line first
};

// The values a converted record shows. busFilt is the filtered bus voltage after this record,
// busRead the operator's reference bus voltage.
LiveShown LiveShownFromRecord(const std::uint8_t* liveData, double busFilt, double busRead,
                              const LiveCommandRecord& switches);

// A number as the monitor's numeric controls show it: '.' as the decimal point, rounded half away
// from zero, never a negative zero.
std::string FormatShownNumber(double value, int decimals);
// Local time as ISO 8601 with milliseconds, without a zone: 2026-12-15T12:34:56.789, which
// spreadsheets read as a date and time.
std::string FormatLocalTimestamp(std::chrono::system_clock::time_point when);

// The header line and a record's line, each ending in '\n'.
std::string LiveCsvHeader();
std::string LiveCsvLine(const std::string& timestamp, const LiveShown& shown);
