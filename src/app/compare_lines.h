// The core comparison's differences as the compare window lists them, with the summary above
// them: shared by the panel's compares and the history's.
#pragma once

#include <string>
#include <vector>

#include "core/record_compare.h"
#include "platform/compare_window.h"

// "No differences", "1 field differs", "3 fields differ (5 values)".
std::string CompareSummary(const std::vector<FieldDifference>& differences);
// One line per difference, its tick showing the first set's bypass flag where one is allowed.
std::vector<platform::CompareLine> CompareLinesOf(const std::vector<FieldDifference>& differences);
