// `diff`: two parameter sets, each a file or a unit's areas, field by field, with the same
// comparison as the panel tool's Compare window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "core/difference_lines.h"
#include "core/identity.h"
#include "core/record_compare.h"
#include "core/records.h"
#include "device/par_file.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "history/history_recorder.h"
#include "history_record.h"
#include "unit_session.h"

namespace {

// One side's records, copied out of the program-wide records before the other side is read.
struct SetCopy {
  std::uint8_t param[PARAM_RECORD_SIZE];
  std::uint8_t calib[CALIB_RECORD_SIZE];
  std::uint8_t info[INFO_RECORD_SIZE];
  ParSet view() const { return {param, calib, info, nullptr}; }
};

int ReadSide(const CliOptions::Source& side, SetCopy* copy) {
  if (side.isPort) {
    const int connected = ConnectUnit(side.name);
    if (connected != EXIT_DONE) return connected;
    const bool read = ReadAllAreas(side.name);
    DisconnectUnit();
    history::Record(UnitEntry(history::ACTION_CLI_DIFF, read, GENERIC_ERROR_TEXT,
                              read ? "" : "an area did not arrive whole", read ? ALL_AREAS : 0,
                              false));
    if (!read) return EXIT_TRANSFER_FAILED;
  } else {
    const int loaded = device::ReadParFile(side.name.c_str());
    if (loaded != 0) {
      ReportFileRefused(side.name, loaded);
      return EXIT_BAD_FILE;
    }
  }
  std::memcpy(copy->param, ParamRecord, sizeof copy->param);
  std::memcpy(copy->calib, CalibRecord, sizeof copy->calib);
  std::memcpy(copy->info, InfoRecord, sizeof copy->info);
  return EXIT_DONE;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void PrintText(const std::vector<FieldDifference>& differences) {
  for (const FieldDifference& d : differences)
    std::printf("%s\n", DifferenceLineText(DifferenceLineOf(d)).c_str());
}

void PrintJson(const std::vector<FieldDifference>& differences) {
  std::printf("[");
  const char* separator = "\n";
  for (const FieldDifference& d : differences) {
    const DifferenceLine line = DifferenceLineOf(d);
    const std::string element = d.element < 0 ? "null" : line.element;
    std::printf(
        "%s  {\"area\": \"%s\", \"field\": %s, \"caption\": %s, \"element\": %s, "
        "\"unit\": %s, \"a\": %s, \"b\": %s}",
        separator, line.area.c_str(), JsonString(line.field).c_str(),
        JsonString(line.caption).c_str(), element.c_str(), JsonString(line.unit).c_str(),
        JsonString(d.ours).c_str(), JsonString(d.theirs).c_str());
    separator = ",\n";
  }
  std::printf(differences.empty() ? "]\n" : "\n]\n");
}

}  // namespace

int RunDiff(const CliOptions& options) {
  if (options.sources.size() != 2) {
    std::fputs("orvane-cli: diff needs two sets, each a FILE or --port P\n", stderr);
    return EXIT_USAGE;
  }
  static SetCopy a, b;
  const int readA = ReadSide(options.sources[0], &a);
  if (readA != EXIT_DONE) return readA;
  const int readB = ReadSide(options.sources[1], &b);
  if (readB != EXIT_DONE) return readB;
  const std::vector<FieldDifference> differences = CompareParSets(a.view(), b.view());
  if (options.json)
    PrintJson(differences);
  else
    PrintText(differences);
  return differences.empty() ? EXIT_DONE : EXIT_DIFFERENT;
}
