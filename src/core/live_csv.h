// A live record as one line of a spreadsheet file: the values the monitor shows, each with the
// decimals of its control, the lamps as 0/1, the switches and the error list. The panel tool's
// recorder and the command-line monitor write the same file through these functions. Titles and
// decimals are those of the LIVE form, read out of it when the program is built.
//
// Columns: the local time, the measurement rows in the order of kLiveMeasures, the lamps in the
// order of kLiveLamps, the seven LiveCommand bytes, and the error list.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/live_records.h"

// A measurement's column title: the LIVE form's caption with its unit, "Voltage AC [V]", or the
// bare caption when it has no unit.
std::string LiveColumnTitle(int measure);
// The decimals the form's control shows the measurement with.
int LiveColumnDecimals(int measure);
// A lamp's column title: the LIVE form's caption of the lamp.
std::string LiveLampTitle(int lamp);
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

// The same for a file of some measurements only (the curves' data): the time and the columns of
// `measures`, each titled and rounded as in a recording; a value that is not a number (none was
// measured) leaves its cell empty.
std::string LiveMeasuresCsvHeader(const std::vector<int>& measures);
std::string LiveMeasuresCsvLine(const std::string& timestamp, const std::vector<int>& measures,
                                const std::vector<double>& values);
