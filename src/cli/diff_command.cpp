// `diff`: two parameter sets, each a file or a unit's areas, field by field, with the same
// comparison as the panel tool's Compare window.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "core/difference_lines.h"
#include "core/identity.h"
#include "core/popup_texts.h"
#include "core/record_compare.h"
#include "core/unit_records.h"
#include "device/par_file.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "history/history_recorder.h"
#include "history_record.h"
#include "output.h"
#include "unit_session.h"

namespace {

// One side's set: the unit's areas, or the file's, read into records of its own.
int ReadSide(const CliOptions::Source& side, UnitRecords* records) {
  if (side.isPort) {
    UnitSession unit;
    const int connected = ConnectUnit(unit, side.name);
    if (connected != EXIT_DONE) return connected;
    const bool read = ReadAllAreas(unit, side.name);
    DisconnectUnit(unit);
    history::Record(UnitEntry(unit, history::ACTION_CLI_DIFF, read, GENERIC_ERROR_TEXT,
                              read ? "" : "an area did not arrive whole", read ? ALL_AREAS : 0,
                              false, read ? DataSetNameRead(unit) : ""));
    if (!read) return EXIT_TRANSFER_FAILED;
    *records = unit.records;
    return EXIT_DONE;
  }
  device::ParFileVerdict verdict;
  std::uint8_t image[PARFILE_SIZE];
  const int loaded = device::ReadParFile(verdict, side.name.c_str(), image, *records);
  if (loaded != 0) {
    ReportFileRefused(verdict, side.name, loaded);
    return EXIT_BAD_FILE;
  }
  return EXIT_DONE;
}

ParSet ViewOf(const UnitRecords& records) {
  return {records.param, records.calib, records.info, nullptr};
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
  UnitRecords a, b;
  const int readA = ReadSide(options.sources[0], &a);
  if (readA != EXIT_DONE) return readA;
  const int readB = ReadSide(options.sources[1], &b);
  if (readB != EXIT_DONE) return readB;
  const std::vector<FieldDifference> differences = CompareParSets(ViewOf(a), ViewOf(b));
  if (options.json)
    WriteStandardOutput(JsonLine(DifferencesJson(differences)));
  else
    PrintText(differences);
  return differences.empty() ? EXIT_DONE : EXIT_DIFFERENT;
}
