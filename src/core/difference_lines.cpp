// The words and numbering of a listed difference.
#include "core/difference_lines.h"

#include "core/form_fields.h"

namespace {

// An empty unit leaves the value bare, with no trailing space.
std::string WithUnit(const std::string& value, const std::string& unit) {
  return unit.empty() ? value : value + " " + unit;
}

}  // namespace

DifferenceLine DifferenceLineOf(const FieldDifference& difference) {
  const ParDescriptor& row = ParTable[difference.row];
  // Caption and unit always come from the PARAM form, even for a CALIB or INFO difference; without
  // a control the field name stands in as caption.
  const FormField* control = FindFormField(FormId::Param, row.field);
  DifferenceLine line;
  line.area = AreaName(difference.area);
  line.field = row.field;
  line.caption = control != nullptr ? control->caption : row.field;
  // A negative element marks a field that is no table; element 0 is shown as "1".
  line.element = difference.element < 0 ? "-" : std::to_string(difference.element + 1);
  line.unit = control != nullptr ? control->unit : "";
  line.ours = WithUnit(difference.ours, line.unit);
  line.theirs = WithUnit(difference.theirs, line.unit);
  return line;
}

std::string DifferenceLineText(const DifferenceLine& line) {
  return line.area + '\t' + line.caption + '\t' + line.element + '\t' + line.ours + '\t' +
         line.theirs;
}
