// A difference between two parameter sets as both front ends list it: the compare window shows
// these columns and the terminal program prints them as one tab-separated line, so a field reads
// the same in both.
#pragma once

#include <string>

#include "core/record_compare.h"

struct DifferenceLine {
  std::string area;     // "PARAM", "CALIB" or "INFO"
  std::string field;    // the field's name: "iAcMax"
  std::string caption;  // the PARAM form's caption of the field
  std::string element;  // the table element counted from 1, as the panel's tables count their rows;
                        // "-" for a field that is no table
  std::string unit;     // the form's unit of the field, "" when it has none
  std::string ours;     // the first set's value as displayed, followed by the unit
  std::string theirs;   // the second set's value, likewise
};

DifferenceLine DifferenceLineOf(const FieldDifference& difference);
// "PARAM\tiAcMax\t2\t65.9\t66.0": area, caption, element, first set, second set.
std::string DifferenceLineText(const DifferenceLine& line);
