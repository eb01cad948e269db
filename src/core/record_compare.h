// Field-by-field comparison of two parameter sets (the panel's records against a controller's
// areas or a parameter file), each value written as the PARAM panel shows it: the descriptor table
// says how to read and scale every field, the PARAM form's texts how rings and toggles word it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/par_table.h"

// The records of one parameter set. A record left null is not compared (a controller compare has
// no INFO); a null mask reads as no flag set.
struct ParSet {
  const std::uint8_t* param = nullptr;
  const std::uint8_t* calib = nullptr;
  const std::uint8_t* info = nullptr;
  const std::uint8_t* mask = nullptr;
};

// One differing field, or one differing element of a table field.
struct FieldDifference {
  int row;  // descriptor row
  ParArea area;
  int element;         // element of a table field, -1 for any other field
  std::string ours;    // the first set's value, as displayed
  std::string theirs;  // the second set's value, as displayed
  bool byPassEnabled;  // the row may carry a bypass flag
  bool byPassed;       // the first set's mask flags the row
};

// Element `element` of the row's field in `record` (a record of the row's area) as the panel shows
// it: the stored integer divided by the scale with the row's decimals, a ring or toggle by the
// form's text for it (the number when the form has none), a string field as its text up to the
// first zero byte (`element` is then ignored). Texts are UTF-8; a string field's bytes are Latin-1
// characters, as the panel shows them.
std::string DisplayedText(const ParDescriptor& row, const std::uint8_t* record, int element);
// A stored integer of a numeric, ring or toggle row as the panel shows it, likewise.
std::string StoredText(const ParDescriptor& row, std::int32_t stored);

// Every difference between `ours` and `theirs`, in row order and within a table in element order.
// Areas missing from either set are skipped.
std::vector<FieldDifference> CompareParSets(const ParSet& ours, const ParSet& theirs);

// How many fields the differences touch (a table with several differing elements counts once).
int DifferingFields(const std::vector<FieldDifference>& differences);
