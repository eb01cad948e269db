// `diff`: two parameter sets, each a file or a unit's areas, field by field, with the same
// comparison as the panel tool's Compare window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "core/difference_lines.h"
#include "core/identity.h"
#include "core/popup_texts.h"
#include "core/record_compare.h"
#include "core/records.h"
#include "device/par_file.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "history/history_recorder.h"
#include "history_record.h"
#include "output.h"
#include "unit_session.h"

namespace {

// One side's records, copied out of the program-wide records before the other side is read.
struct SetCopy {
  std::uint8_t param[PARAM_RECORD_SIZE];
  std::uint8_t calib[CALIB_RECORD_SIZE];
  std::uint8_t info[INFO_RECORD_SIZE];
  ParSet view() const { return {param, calib, info, nullptr}; }
};

// Reads one side into the program-wide records, either from a unit (connect, read all areas,
// disconnect) or from a file, then copies them into `copy`. Returns EXIT_DONE, or the exit code of
// the step that failed.
int ReadSide(const CliOptions::Source& side, SetCopy* copy) {
  if (side.isPort) {
    const int connected = ConnectUnit(side.name);
    if (connected != EXIT_DONE) return connected;
    const bool read = ReadAllAreas(side.name);
    // Disconnected before the result is checked, so a failed read still releases the link.
    DisconnectUnit();
    // A history entry is recorded whether the read succeeded or not; a failed read records no
    // areas and no data-set name.
    history::Record(UnitEntry(history::ACTION_CLI_DIFF, read, GENERIC_ERROR_TEXT,
                              read ? "" : "an area did not arrive whole", read ? ALL_AREAS : 0,
                              false, read ? DataSetNameRead() : ""));
    if (!read) return EXIT_TRANSFER_FAILED;
  } else {
    const int loaded = device::ReadParFile(side.name.c_str());
    if (loaded != 0) {
      ReportFileRefused(side.name, loaded);
      return EXIT_BAD_FILE;
    }
  }
  // Copied now because reading the other side overwrites these same program-wide records.
  std::memcpy(copy->param, ParamRecord, sizeof copy->param);
  std::memcpy(copy->calib, CalibRecord, sizeof copy->calib);
  std::memcpy(copy->info, InfoRecord, sizeof copy->info);
  return EXIT_DONE;
}

void PrintText(const std::vector<FieldDifference>& differences) {
  for (const FieldDifference& d : differences)
    std::printf("%s\n", DifferenceLineText(DifferenceLineOf(d)).c_str());
}

Json DifferencesJson(const std::vector<FieldDifference>& differences) {
  Json list = Json::array();
  for (const FieldDifference& d : differences) {
    const DifferenceLine line = DifferenceLineOf(d);
    Json entry;
    entry["area"] = line.area;
    entry["field"] = line.field;
    entry["caption"] = line.caption;
    // A single value has a negative element and gives JSON null; a table element gives the number
    // that the line's element text holds.
    entry["element"] = d.element < 0 ? Json(nullptr) : Json(std::stoi(line.element));
    entry["unit"] = line.unit;
    entry["a"] = d.ours;
    entry["b"] = d.theirs;
    list.push_back(entry);
  }
  return list;
}

}  // namespace

int RunDiff(const CliOptions& options) {
  if (options.sources.size() != 2) {
    std::fputs("orvane-cli: diff needs two sets, each a FILE or --port P\n", stderr);
    return EXIT_USAGE;
  }
  static SetCopy a, b;
  // A is read first; a failure on A returns its code without reading B.
  const int readA = ReadSide(options.sources[0], &a);
  if (readA != EXIT_DONE) return readA;
  const int readB = ReadSide(options.sources[1], &b);
  if (readB != EXIT_DONE) return readB;
  // A is passed as ours and B as theirs, which is why the JSON's "a" and "b" fields follow that
  // order.
  const std::vector<FieldDifference> differences = CompareParSets(a.view(), b.view());
  if (options.json)
    WriteStandardOutput(JsonLine(DifferencesJson(differences)));
  else
    PrintText(differences);
  // EXIT_DIFFERENT (1) tells a script that the sets differ, even though the command itself ran to
  // its end.
  return differences.empty() ? EXIT_DONE : EXIT_DIFFERENT;
}
