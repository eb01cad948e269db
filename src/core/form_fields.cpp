// Look-ups into the table generated from the forms.
#include "core/form_fields.h"

const FormField* FindFormField(FormId form, std::string_view field) {
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    // A linear scan; the first entry matching both form and field wins.
    if (kFormFields[i].form == form && field == kFormFields[i].field) return &kFormFields[i];
  }
  return nullptr;
}

std::string ChoiceTextOf(const FormField& field, int stored, bool toggle) {
  // For a toggle, any non-zero stored value looks up the item stored as 1; for example, 5 finds
  // the same text as 1.
  const int wanted = toggle && stored != 0 ? 1 : stored;
  for (std::size_t i = 0; i < field.choiceCount; ++i) {
    if (field.choices[i].value == wanted) return field.choices[i].text;
  }
  return "";
}

std::string CaptionWithUnit(const FormField& field) {
  std::string text = field.caption;
  if (*field.unit != '\0') text += std::string(" [") + field.unit + "]";
  return text;
}
