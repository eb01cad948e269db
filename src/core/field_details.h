// What the PARAM panel tells of a field beside its control, shown on hover and read out by a
// screen reader: the field's name and place, its unit, its range, its default, the integers it
// stores and its bypass flag. The field search reads the same words.
#pragma once

#include <cstdint>
#include <string>

#include "core/form_fields.h"
#include "core/par_table.h"

// The details of descriptor row `row` as `record` (a record of the row's area) holds it, one item
// a line, in the words of `control`, the form's control of the field (its caption, unit and item
// texts; nullptr for none). `flag` is the row's byte of the bypass mask.
std::string FieldDetails(int row, const FormField* control, const std::uint8_t* record,
                         std::uint8_t flag);
