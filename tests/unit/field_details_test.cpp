// A field's details in words, as the PARAM panel tells them on hover and to a screen reader: one
// field of each kind, written out whole.
#include "core/field_details.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/records.h"

namespace {

int RowOf(const char* field) {
  const int row = RowOfField(field);
  EXPECT_GE(row, 0) << field;
  return row;
}

std::string DetailsOf(const char* field, std::uint8_t flag) {
  const int row = RowOf(field);
  return FieldDetails(row, FindFormField(FormId::Param, field), RecordOfArea(ParTable[row].area),
                      flag);
}

TEST(FieldDetails, EachKindOfFieldInWords) {
  const struct {
    const char* field;
    int byte;  // a byte of the field's record changed first, to `value`; -1 for none
    std::uint8_t value;
    std::uint8_t flag;
    const char* text;
  } cases[] = {
      {"vDriverOn", -1, 0, 0,
       "Field: vDriverOn (PARAM record, byte 2, uint8)\n"
       "Range: 0.0..20.0\n"
       "Default: 14.4 (stored 144)\n"
       "Stored: 144\n"
       "Bypass flag not set: a right double-click sets it"},
      {"iAcMax", 10, 0x95, 1,  // the second element: 660 (0x0294) -> 661
       "Field: iAcMax (PARAM record, bytes 8-15, 4 x uint16)\n"
       "Range: 0.0..410.0\n"
       "Default: 66.0 (stored 660) in each element\n"
       "Stored: 660, 661, 660, 660\n"
       "Bypass flag set: keeps the controller's value when PARAM is sent"},
      {"modeSelection", 0, 2, 0,
       "Field: modeSelection (PARAM record, byte 0, uint8)\n"
       "Range: 0..2 (NORMAL = 0, NO_COMM 50Hz = 1, NO_COMM 60Hz = 2)\n"
       "Default: NORMAL (stored 0)\n"
       "Stored: 2\n"
       "Bypass flag not set: a right double-click sets it"},
      {"resetByFreq", 1, 1, 1,
       "Field: resetByFreq (PARAM record, byte 1, uint8)\n"
       "Range: 0..1 (OFF = 0, ON = 1)\n"
       "Default: OFF (stored 0)\n"
       "Stored: 1\n"
       "Bypass flag set: keeps the controller's value when PARAM is sent"},
      {"inverter", 739, 'E', 0,
       "Field: inverter (PARAM record, bytes 738-753)\n"
       "Range: up to 16 characters\n"
       "Default: empty (stored 0 in each byte)\n"
       "Stored: 0, 69, 0 (x14)\n"
       "Bypass flag not set: a right double-click sets it"},
      {"maxDvCurrBal", -1, 0, 0,
       "Field: maxDvCurrBal (PARAM record, byte 827, uint8)\n"
       "Range: 0.0..15.8\n"
       "Default: 15.8 (stored 126)\n"
       "Stored: 126\n"
       "Bypass flag not set: a right double-click sets it"},
      {"intSyncCoarse", 836, 0xFF, 0,
       "Field: intSyncCoarse (PARAM record, byte 836, int8)\n"
       "Range: -127..127\n"
       "Default: 0 (stored 0)\n"
       "Stored: -1\n"
       "Bypass flag not set: a right double-click sets it"},
      {"par_spare", 874, 7, 2,
       "Field: par_spare (PARAM record, bytes 874-969, 96 x uint8)\n"
       "Range: 0..0\n"
       "Default: 0 (stored 0) in each element\n"
       "Stored: 7, 0 (x95)\n"
       "Bypass flag: this field cannot carry one (its mask byte is set all the same)"},
      {"parChecksum", 971, 0x12, 0,
       "Field: parChecksum (PARAM record, bytes 970-971, uint16)\n"
       "Range: 0..65535\n"
       "Default: none, it is the checksum of the record's other bytes\n"
       "Stored: 4608\n"
       "Bypass flag: this field cannot carry one"},
      {"vBusRef", -1, 0, 1,
       "Field: vBusRef (CALIB record, bytes 22-23, uint16)\n"
       "Range: 50.0..450.0\n"
       "Default: 410.0 (stored 3280)\n"
       "Stored: 3280\n"
       "Bypass flag set: keeps the controller's value when CALIB is sent"},
      {"productDay", 5, 17, 0,
       "Field: productDay (INFO record, byte 5, uint8)\n"
       "Range: 1..31\n"
       "Default: 1 (stored 1)\n"
       "Stored: 17\n"
       "Bypass flag: this field cannot carry one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    InitParData();
    if (c.byte >= 0) RecordOfArea(ParTable[RowOf(c.field)].area)[c.byte] = c.value;
    EXPECT_EQ(DetailsOf(c.field, c.flag), c.text);
  }
}

// A field whose form gives it a caption of its own and a unit tells both.
TEST(FieldDetails, CaptionAndUnitOfTheFormsControl) {
  InitParData();
  const FormField control{
      FormId::Param, "NUMvBusRef", "vBusRef", "Bus reference", "V", 1, nullptr, 0};
  EXPECT_EQ(FieldDetails(RowOf("vBusRef"), &control, CalibRecord, 0),
            "Field: vBusRef, shown as \"Bus reference\" (CALIB record, bytes 22-23, uint16)\n"
            "Unit: V\n"
            "Range: 50.0..450.0\n"
            "Default: 410.0 (stored 3280)\n"
            "Stored: 3280\n"
            "Bypass flag not set: a right double-click sets it");
}

// A long table's integers go on indented lines of sixteen, so the text stays narrow.
TEST(FieldDetails, ALongTableBreaksIntoLines) {
  InitParData();
  const int row = RowOf("pwmSinTable_V50");
  for (int k = 0; k < 128; ++k) SetWordLE(ParamRecord + 150 + 2 * k, static_cast<std::uint16_t>(k));
  const std::string text = FieldDetails(row, nullptr, ParamRecord, 0);
  EXPECT_NE(text.find("Stored: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n"
                      "  16, 17, 18,"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, "
                      "126, 127\nBypass"),
            std::string::npos)
      << text;
}

// What the "differing from defaults" view shows: a field that holds another integer than its
// default in any element; a checksum word has none of its own.
TEST(FieldDetails, DiffersFromDefault) {
  const struct {
    const char* field;
    std::size_t byte;  // in the field's record; none changed when the field is ""
    std::uint8_t value;
    bool differs;
  } cases[] = {
      {"vDriverOn", 2, 144, false},       {"vDriverOn", 2, 145, true},
      {"iAcMax", 14, 0x95, true},          // last element 660 -> 661 (0x0295)
      {"inverter", 753, 'A', true},        // a string's last byte
      {"intSyncCoarse", 836, 0xFF, true},  // int8 -1 against 0
      {"productDay", 5, 1, false},        {"productDay", 5, 2, true},
  };
  InitParData();
  for (int i = 0; i < PAR_TABLE_ROWS; ++i)
    EXPECT_FALSE(DiffersFromDefault(ParTable[i], RecordOfArea(ParTable[i].area))) << "row " << i;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    InitParData();
    const ParDescriptor& row = ParTable[RowOf(c.field)];
    std::uint8_t* record = RecordOfArea(row.area);
    record[c.byte] = c.value;
    EXPECT_EQ(DiffersFromDefault(row, record), c.differs);
  }
  for (int i = 0; i < PAR_TABLE_ROWS; ++i)
    EXPECT_EQ(IsCheckSumRow(i), i == 96 || i == 116 || i == 127) << "row " << i;
}

}  // namespace
