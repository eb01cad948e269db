// A field's details in words.
#include "core/field_details.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "core/record_compare.h"

namespace {

// A long table's integers break into lines of this many items, so the text stays narrow.
constexpr int kItemsPerLine = 16;
// Runs of at least this many equal integers are written once with their count.
constexpr int kShortestRun = 3;

// Only size 1 is named as an 8-bit type; any other size is named as 16-bit.
const char* TypeName(const ParDescriptor& row) {
  if (row.size == 1) return row.isSigned ? "int8" : "uint8";
  return row.isSigned ? "int16" : "uint16";
}

std::string NameLine(const ParDescriptor& row, const FormField* control) {
  std::string line = std::string("Field: ") + row.field;
  // The "shown as" part appears only for a non-empty caption that differs from the field's name.
  if (control != nullptr && *control->caption != '\0' &&
      row.field != std::string_view(control->caption))
    line += std::string(", shown as \"") + control->caption + "\"";
  const std::size_t first = row.offset;
  // The last byte of the field: offset 10 with 4 bytes gives "bytes 10-13", and a 1-byte field
  // gives "byte 10".
  const std::size_t last = first + FieldBytes(row) - 1;
  line += std::string(" (") + AreaName(row.area) + " record, ";
  line += first == last ? "byte " + std::to_string(first)
                        : "bytes " + std::to_string(first) + "-" + std::to_string(last);
  // A string ends after its byte range, with no count or type.
  if (row.kind == PAR_STRING) return line + ")";
  line += ", ";
  // A count of 0 marks a scalar, so the "n x" prefix is left out.
  if (row.count > 0) line += std::to_string(row.count) + " x ";
  return line + TypeName(row) + ")";
}

std::string Number(const ParDescriptor& row, double value) {
  char text[48];
  // The precision comes from the descriptor's decimals, not from the form control.
  std::snprintf(text, sizeof text, "%.*f", static_cast<int>(row.decimals), value);
  return text;
}

// A ring's or toggle's range is that of its items, each with the integer it stores.
std::string ChoiceRange(const FormField& control) {
  // choices[0] is read before the loop, so a caller must ensure choiceCount > 0, as RangeLine
  // does.
  int low = control.choices[0].value;
  int high = low;
  std::string items;
  for (std::size_t i = 0; i < control.choiceCount; ++i) {
    const FieldChoice& choice = control.choices[i];
    low = std::min(low, choice.value);
    high = std::max(high, choice.value);
    if (i > 0) items += ", ";
    items += std::string(choice.text) + " = " + std::to_string(choice.value);
  }
  return std::to_string(low) + ".." + std::to_string(high) + " (" + items + ")";
}

std::string RangeLine(const ParDescriptor& row, const FormField* control) {
  if (row.kind == PAR_STRING) {
    // A string with count 0 is still reported as one character.
    const int n = std::max<int>(row.count, 1);
    return "Range: up to " + std::to_string(n) + (n == 1 ? " character" : " characters");
  }
  const bool choices = row.kind == PAR_RING || row.kind == PAR_TOGGLE;
  // A ring or toggle without a control or without items falls back to the descriptor's min..max.
  if (choices && control != nullptr && control->choiceCount > 0)
    return "Range: " + ChoiceRange(*control);
  return "Range: " + Number(row, row.min) + ".." + Number(row, row.max);
}

std::string DefaultLine(int r) {
  const ParDescriptor& row = ParTable[r];
  if (IsCheckSumRow(r)) return "Default: none, it is the checksum of the record's other bytes";
  const std::string stored = "stored " + std::to_string(DefaultStored(row));
  // The suffix tells that every element of a table, or every byte of a string, holds the default;
  // a scalar gets none.
  const std::string each = row.count == 0           ? ""
                           : row.kind == PAR_STRING ? " in each byte"
                                                    : " in each element";
  if (row.kind == PAR_STRING) return "Default: empty (" + stored + each + ")";
  return "Default: " + StoredText(row, DefaultStored(row)) + " (" + stored + ")" + each;
}

// Every element's integer in order; a run of equal integers as one item with its count.
std::string StoredLine(const ParDescriptor& row, const std::uint8_t* record) {
  std::vector<std::pair<std::int32_t, int>> runs;
  // A count of 0 still reads one element, the scalar itself.
  for (int i = 0; i < std::max<int>(row.count, 1); ++i) {
    const std::int32_t value = StoredElement(row, record, i);
    if (!runs.empty() && runs.back().first == value) {
      ++runs.back().second;
    } else {
      runs.emplace_back(value, 1);
    }
  }
  std::vector<std::string> items;
  for (const auto& [value, n] : runs) {
    // Shorter runs are written out in full: 5,5,5,5,7,7 becomes "5 (x4)", "7", "7".
    if (n >= kShortestRun) {
      items.push_back(std::to_string(value) + " (x" + std::to_string(n) + ")");
    } else {
      items.insert(items.end(), n, std::to_string(value));
    }
  }
  std::string line = "Stored:";
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Every 16th item starts a new line indented by one space: items 0-15 share the first line,
    // and item 16 follows ",\n".
    if (i > 0) line += i % kItemsPerLine == 0 ? ",\n " : ",";
    line += " " + items[i];
  }
  return line;
}

std::string ByPassLine(const ParDescriptor& row, std::uint8_t flag) {
  // For a field that cannot be bypassed, a set mask byte is still reported, so a stray flag stays
  // visible.
  if (!row.byPassEnabled) {
    return flag ? "Bypass flag: this field cannot carry one (its mask byte is set all the same)"
                : "Bypass flag: this field cannot carry one";
  }
  if (flag)
    return std::string("Bypass flag set: keeps the controller's value when ") + AreaName(row.area) +
           " is sent";
  return "Bypass flag not set: a right double-click sets it";
}

}  // namespace

std::string FieldDetails(int row, const FormField* control, const std::uint8_t* record,
                         std::uint8_t flag) {
  const ParDescriptor& descriptor = ParTable[row];
  std::string text = NameLine(descriptor, control) + "\n";
  if (control != nullptr && *control->unit != '\0')
    text += std::string("Unit: ") + control->unit + "\n";
  text += RangeLine(descriptor, control) + "\n";
  text += DefaultLine(row) + "\n";
  text += StoredLine(descriptor, record) + "\n";
  // The lines come in a fixed order, with the Unit line only when the control has a unit; the last
  // line has no newline.
  return text + ByPassLine(descriptor, flag);
}
