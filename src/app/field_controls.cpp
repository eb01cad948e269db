// The binding of field names to control IDs, through the object names the forms give the controls.
#include "app/field_controls.h"

#include <array>
#include <functional>
#include <map>
#include <string>

#include "core/form_fields.h"
#include "screen.h"

namespace {

using ControlsByField = std::map<std::string, int, std::less<>>;

template <std::size_t N>
ControlsByField BindForm(FormId form, const screen::ControlSpec (&controls)[N]) {
  ControlsByField bound;
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    const FormField& field = kFormFields[i];
    if (field.form != form) continue;
    for (const screen::ControlSpec& control : controls) {
      if (std::string_view(control.name) == field.objectName) bound[field.field] = control.id;
    }
  }
  return bound;
}

int Find(const ControlsByField& bound, std::string_view field) {
  const auto it = bound.find(field);
  return it == bound.end() ? -1 : it->second;
}

const ControlsByField& ParamControls() {
  static const ControlsByField bound = BindForm(FormId::Param, ParamCtl::kControls);
  return bound;
}

}  // namespace

// A row of the descriptor table finds its control by its place there; the name is looked up once.
// Every scatter and gather asks for each row's control.
int ControlOf(const ParDescriptor& row) {
  const std::less<const ParDescriptor*> before;
  const bool inTable = !before(&row, ParTable) && before(&row, ParTable + PAR_TABLE_ROWS);
  if (!inTable) return Find(ParamControls(), row.field);
  static const std::array<int, PAR_TABLE_ROWS> byRow = [] {
    std::array<int, PAR_TABLE_ROWS> controls{};
    for (int i = 0; i < PAR_TABLE_ROWS; ++i) controls[i] = Find(ParamControls(), ParTable[i].field);
    return controls;
  }();
  return byRow[&row - ParTable];
}

int RowOfControl(int control) {
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    if (ControlOf(ParTable[i]) == control) return i;
  }
  return -1;
}

int LiveControlOf(std::string_view field) {
  static const ControlsByField bound = BindForm(FormId::Live, LiveCtl::kControls);
  return Find(bound, field);
}
