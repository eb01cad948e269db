// Comparison of two parameter sets field by field.
#include "core/record_compare.h"

#include <cstdio>
#include <set>

#include "core/form_fields.h"

namespace {

// A string field holds its text up to the first zero byte; the panel shows only that text and a
// gather writes zeros after it, so bytes behind the zero are no part of the value. The panel reads
// every byte as one Latin-1 character; the text is given in UTF-8.
std::string StringText(const ParDescriptor& row, const std::uint8_t* record) {
  const std::uint8_t* field = record + row.offset;
  const std::size_t n = row.count == 0 ? 1 : row.count;
  std::string text;
  for (std::size_t i = 0; i < n && field[i] != 0; ++i) {
    const std::uint8_t c = field[i];
    if (c < 0x80) {
      text.push_back(static_cast<char>(c));
    } else {
      text.push_back(static_cast<char>(0xC0 | c >> 6));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return text;
}

std::string NumberText(const ParDescriptor& row, std::int32_t stored) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", static_cast<int>(row.decimals), stored / row.scale);
  return text;
}

const std::uint8_t* RecordOf(const ParSet& set, ParArea area) {
  switch (area) {
    case PAR_AREA_PARAM:
      return set.param;
    case PAR_AREA_CALIB:
      return set.calib;
    case PAR_AREA_INFO:
      return set.info;
  }
  return nullptr;
}

}  // namespace

std::string DisplayedText(const ParDescriptor& row, const std::uint8_t* record, int element) {
  if (row.kind == PAR_STRING) return StringText(row, record);
  return StoredText(row, StoredElement(row, record, element));
}

std::string StoredText(const ParDescriptor& row, std::int32_t stored) {
  if (row.kind == PAR_TOGGLE || row.kind == PAR_RING) {
    const FormField* control = FindFormField(FormId::Param, row.field);
    const std::string text =
        control == nullptr ? "" : ChoiceTextOf(*control, stored, row.kind == PAR_TOGGLE);
    return text.empty() ? std::to_string(stored) : text;
  }
  return NumberText(row, stored);
}

std::vector<FieldDifference> CompareParSets(const ParSet& ours, const ParSet& theirs) {
  std::vector<FieldDifference> differences;
  for (int r = 0; r < PAR_TABLE_ROWS; ++r) {
    const ParDescriptor& row = ParTable[r];
    const std::uint8_t* a = RecordOf(ours, row.area);
    const std::uint8_t* b = RecordOf(theirs, row.area);
    if (a == nullptr || b == nullptr) continue;
    const bool byPassed = ours.mask != nullptr && ours.mask[r] != 0;
    const auto add = [&](int element) {
      const int at = element < 0 ? 0 : element;
      differences.push_back({r, row.area, element, DisplayedText(row, a, at),
                             DisplayedText(row, b, at), row.byPassEnabled != 0, byPassed});
    };
    if (row.kind == PAR_STRING) {
      if (StringText(row, a) != StringText(row, b)) add(-1);
    } else if (DisplayClassOf(row) == DisplayClass::Table) {
      for (int k = 0; k < row.count; ++k) {
        if (StoredElement(row, a, k) != StoredElement(row, b, k)) add(k);
      }
    } else if (StoredElement(row, a, 0) != StoredElement(row, b, 0)) {
      add(-1);
    }
  }
  return differences;
}

int DifferingFields(const std::vector<FieldDifference>& differences) {
  std::set<int> rows;
  for (const FieldDifference& d : differences) rows.insert(d.row);
  return static_cast<int>(rows.size());
}
