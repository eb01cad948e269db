// A live record as one JSON line: the same values as its spreadsheet line, named.
#pragma once

#include <string>

#include "core/live_csv.h"
#include "output.h"

// {"time", "measures": {field: number as shown}, "lamps": {field: 0|1}, "switches": {name: n},
// "errors": [line...]}; measures and lamps by their field names ("vAc", "enableStart"), the
// measures in the units of the spreadsheet's header.
Json LiveRecordJson(const std::string& timestamp, const LiveShown& shown);
