// What the .ui forms show for each value control, read out of the forms when the program is built
// (scripts/form_fields.py), so that programs without the forms (the terminal front end, the
// spreadsheet writer) name, caption and word a value exactly as the panels do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class FormId { Param, Live };

// One ring item or toggle face: the value stored for it and its text.
struct FieldChoice {
  int value;
  const char* text;
};

struct FormField {
  FormId form;
  const char* objectName;      // the control's name in the form: "TABiAcMax"
  const char* field;           // the object name without its kind prefix: "iAcMax"
  const char* caption;         // the label the form shows for it
  const char* unit;            // "" when it has none
  int decimals;                // the control's precision, -1 when it has none
  const FieldChoice* choices;  // ring items in list order; a toggle's off and on faces
  std::size_t choiceCount;
};

extern const FormField kFormFields[];
extern const std::size_t kFormFieldCount;

// The control of `field` on `form`, or nullptr when the form has none.
const FormField* FindFormField(FormId form, std::string_view field);
// The text the control shows for the stored value: a toggle's on face for any non-zero value,
// "" when no item or face stands for it.
std::string ChoiceTextOf(const FormField& field, int stored, bool toggle);
// "Voltage AC [V]", or the bare caption when the field has no unit.
std::string CaptionWithUnit(const FormField& field);
