// A live record as one JSON line: the same values as its spreadsheet line, named.
#pragma once

#include <string>

#include "core/live_csv.h"
#include "output.h"

// {"time", "measures": {name: number as shown}, "lamps": {name: 0|1}, "switches": {name: n},
// "errors": [line...]}; the measures in the units of the spreadsheet's header.
Json LiveRecordJson(const std::string& timestamp, const LiveShown& shown);
