/*
 * Turns the core comparison's differences into what the compare window shows: a count of differing
 * fields for the summary, and one line per difference carrying its texts, row and bypass state.
 */
#include "app/compare_lines.h"

#include <cstdio>

#include "core/difference_lines.h"

std::string CompareSummary(const std::vector<FieldDifference>& differences) {
  const int fields = DifferingFields(differences);
  if (fields == 0) return "No differences";
  char text[64];
  std::snprintf(text, sizeof text, "%d %s", fields,
                fields == 1 ? "field differs" : "fields differ");
  std::string summary = text;
  // One field can differ in several values, so differences can outnumber fields: 5 differences
  // over 3 fields give "3 fields differ (5 values)".
  if (differences.size() != static_cast<std::size_t>(fields)) {
    std::snprintf(text, sizeof text, " (%zu values)", differences.size());
    summary += text;
  }
  return summary;
}

std::vector<platform::CompareLine> CompareLinesOf(const std::vector<FieldDifference>& differences) {
  std::vector<platform::CompareLine> lines;
  for (const FieldDifference& d : differences) {
    const DifferenceLine shown = DifferenceLineOf(d);
    platform::CompareLine line;
    line.area = shown.area;
    line.field = shown.caption;
    line.element = shown.element;
    line.ours = shown.ours;
    line.theirs = shown.theirs;
    line.group = d.row;
    line.byPassed = d.byPassed;
    line.tickable = d.byPassEnabled;
    // Ticked only where a flag is allowed; a set flag on any other row shows unticked.
    line.keep = d.byPassEnabled && d.byPassed;
    lines.push_back(line);
  }
  return lines;
}
