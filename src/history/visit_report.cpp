/*
 * Builds the service report of one unit: LastDayOf picks a time range, GatherVisit reads the
 * unit's entries in it from the store, and VisitReportHtml turns the visit into an HTML page with
 * identity, visit, entries and sends sections. Every history text passes through Escaped, either
 * inside Row or directly where a section writes its own markup. ChangedFields lines up each send's
 * before and sent records for the field compare.
 */
#include "history/visit_report.h"

#include <ctime>
#include <set>

#include "core/record_compare.h"
#include "core/records.h"

namespace history {

namespace {

// Every text in the page comes from the history, which holds names typed by people (data sets,
// users, hosts) and texts pulled from the team's other machines: none of it may become markup.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Each cell is escaped here, so callers pass raw history text; `tag` "th" makes the header row of
// a table.
std::string Row(const std::vector<std::string>& cells, const char* tag = "td") {
  std::string row = "<tr>";
  for (const std::string& cell : cells)
    row += std::string("<") + tag + ">" + Escaped(cell) + "</" + tag + ">";
  return row + "</tr>\n";
}

std::string Table(const std::string& rows) {
  return "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n" + rows +
         "</table>\n";
}

std::string Joined(const std::set<std::string>& names) {
  std::string text;
  // The set yields the names sorted and each only once; the separator goes before every name but
  // the first, so {a, b} gives "a, b".
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Local time to the second, "2026-12-16 09:41:07": what a reader of the page needs.
std::string ShownTime(std::int64_t timeMs) {
  // Keeps the first 19 characters, date and time to the second, and sets the character at index
  // 10, where the date ends, to a space.
  std::string text = LocalText(timeMs).substr(0, 19);
  text[10] = ' ';
  return text;
}

std::string OutcomeText(const Entry& entry) {
  return entry.cause.empty() ? entry.outcome : entry.outcome + " (" + entry.cause + ")";
}

std::string WhoText(const Entry& entry) {
  return entry.user + "@" + entry.host;
}

// Midnight starting the local day `days` after the one holding `timeMs`.
std::int64_t LocalMidnight(std::int64_t timeMs, int days) {
  const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  // mktime normalises an out-of-range day, so adding 1 on the last day of a month gives the first
  // of the next month; the zeroed time of day makes the result that day's midnight.
  parts.tm_mday += days;
  parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
  parts.tm_isdst = -1;  // the day may end in another offset than it began
  return static_cast<std::int64_t>(std::mktime(&parts)) * 1000;
}

std::string IdentitySection(const Visit& visit) {
  // The unit as last seen during the visit: a send may have changed its data set.
  const UnitIdentity& unit = visit.entries.back().unit;
  return "<h2>Unit</h2>\n" + Table(Row({"Serial number", std::to_string(visit.serial)}) +
                                   Row({"Product code", std::to_string(unit.productCode)}) +
                                   Row({"Firmware code", std::to_string(unit.firmwareCode)}) +
                                   Row({"Firmware revision", unit.firmwareRevision}) +
                                   Row({"Firmware version", unit.firmwareVersion}) +
                                   Row({"Data set", unit.dataSetName}));
}

std::string VisitSection(const Visit& visit) {
  std::set<std::string> who;
  // A set, so each user@host appears once however many entries it made.
  for (const Entry& entry : visit.entries) who.insert(WhoText(entry));
  return "<h2>Visit</h2>\n" + Table(Row({"Time range", ShownTime(visit.range.fromMs) + " to " +
                                                           ShownTime(visit.range.toMs)}) +
                                    Row({"First entry", ShownTime(visit.entries.front().timeMs)}) +
                                    Row({"Last entry", ShownTime(visit.entries.back().timeMs)}) +
                                    Row({"By (user@host)", Joined(who)}));
}

std::string EntriesSection(const Visit& visit) {
  std::string rows = Row({"Time", "Action", "Outcome", "By"}, "th");
  for (const Entry& entry : visit.entries)
    rows += Row({ShownTime(entry.timeMs), entry.action, OutcomeText(entry), WhoText(entry)});
  return "<h2>Entries</h2>\n" + Table(rows);
}

std::string SendSection(const Entry& send) {
  // This heading and paragraph do not go through Row, so each text is escaped here before markup
  // is added around it.
  std::string html = "<h3>" + Escaped(send.action + ", " + ShownTime(send.timeMs)) + "</h3>\n<p>" +
                     Escaped("Outcome: " + OutcomeText(send));
  if (!send.prdPath.empty()) html += "<br>" + Escaped("File: " + send.prdPath);
  if (!send.beforeSource.empty()) html += "<br>" + Escaped("Before: the " + send.beforeSource);
  html += "</p>\n";
  const std::vector<DifferenceLine> changed = ChangedFields(send);
  if (changed.empty()) {
    // An empty list means either nothing changed or a side was unknown: the send counts as known
    // only with a before source and at least one sent record.
    const bool known = !send.beforeSource.empty() && !(send.param.empty() && send.calib.empty());
    return html + "<p>" +
           (known ? "No field changed." : "What the unit held before is not known.") + "</p>\n";
  }
  std::string rows = Row({"Area", "Field", "Element", "Before -> after"}, "th");
  for (const DifferenceLine& line : changed)
    rows += Row({line.area, line.caption, line.element, line.ours + " -> " + line.theirs});
  return html + Table(rows);
}

}  // namespace

std::optional<TimeRange> LastDayOf(Store& store, std::int32_t serial) {
  for (const UnitSummary& unit : store.Units()) {
    if (unit.serial != serial) continue;
    // The range runs from the midnight starting the day of the newest entry to one millisecond
    // before the next midnight, so both inclusive ends stay within that day; on a 24-hour day it
    // ends 86,399,999 ms after it began.
    return TimeRange{LocalMidnight(unit.lastSeenMs, 0), LocalMidnight(unit.lastSeenMs, 1) - 1};
  }
  return std::nullopt;
}

Visit GatherVisit(Store& store, std::int32_t serial, const TimeRange& range) {
  return {serial, range, store.Visit(serial, range.fromMs, range.toMs)};
}

bool IsSend(const Entry& entry) {
  return entry.action == ACTION_SEND_PARAM || entry.action == ACTION_SEND_CALIB ||
         entry.action == ACTION_SEND_INFO || entry.action == ACTION_CLI_SEND;
}

std::vector<DifferenceLine> ChangedFields(const Entry& send) {
  ParSet before, after;
  // An area is compared only when both its before and sent records have the exact record size;
  // otherwise that area's pointers stay as default-constructed.
  if (send.beforeParam.size() == PARAM_RECORD_SIZE && send.param.size() == PARAM_RECORD_SIZE) {
    before.param = send.beforeParam.data();
    after.param = send.param.data();
  }
  if (send.beforeCalib.size() == CALIB_RECORD_SIZE && send.calib.size() == CALIB_RECORD_SIZE) {
    before.calib = send.beforeCalib.data();
    after.calib = send.calib.data();
  }
  std::vector<DifferenceLine> lines;
  for (const FieldDifference& difference : CompareParSets(before, after))
    lines.push_back(DifferenceLineOf(difference));
  return lines;
}

std::string VisitReportHtml(const Visit& visit) {
  std::string html = "<html><body>\n<h1>" +
                     Escaped("Service report: unit " + std::to_string(visit.serial)) + "</h1>\n";
  // Returning here keeps entries.front() and back() in the sections from running on an empty
  // vector.
  if (visit.entries.empty())
    return html + "<p>" +
           Escaped("No entries between " + ShownTime(visit.range.fromMs) + " and " +
                   ShownTime(visit.range.toMs) + ".") +
           "</p>\n</body></html>\n";
  html += IdentitySection(visit) + VisitSection(visit) + EntriesSection(visit);
  html += "<h2>Sends</h2>\n";
  bool anySend = false;
  // Sends are listed in entry order, oldest first as Visit holds them.
  for (const Entry& entry : visit.entries) {
    if (!IsSend(entry)) continue;
    html += SendSection(entry);
    anySend = true;
  }
  if (!anySend) html += "<p>Nothing was sent to the unit.</p>\n";
  return html + "</body></html>\n";
}

}  // namespace history
