// A service visit: one unit's entries within a time range, each send with the fields it changed,
// written out as the document the service report prints. The fields are worded by the same
// difference lines as the compare window and `orvane-cli diff`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/difference_lines.h"
#include "history/history_entry.h"
#include "history/history_store.h"

namespace history {

// Both ends included, UTC milliseconds.
struct TimeRange {
  std::int64_t fromMs = 0;
  std::int64_t toMs = 0;
};

struct Visit {
  std::int32_t serial = 0;
  TimeRange range;
  std::vector<Entry> entries;  // oldest first
};

// The local calendar day of the unit's newest entry; nothing when the unit has none.
std::optional<TimeRange> LastDayOf(Store& store, std::int32_t serial);

Visit GatherVisit(Store& store, std::int32_t serial, const TimeRange& range);

// Whether the entry sent an area to the unit.
bool IsSend(const Entry& entry);
// The fields a send changed, what the unit held before as "ours" and what was sent as "theirs";
// empty when either side is unknown.
std::vector<DifferenceLine> ChangedFields(const Entry& send);

// The report as an HTML page (the subset a rich-text document prints): identity, who, when, the
// outcome of every entry and each send's changed fields as "before -> after".
std::string VisitReportHtml(const Visit& visit);

}  // namespace history
