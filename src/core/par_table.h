// The parameter descriptor table: one row per record field, naming the field and giving its
// element type, scale, decimals, limits, default and flags. Row order is the order of the bypass
// mask and of every walk over the records. A field's name is its PARAM form control's name without
// the kind prefix (TABiAcMax shows iAcMax), which is how the panel finds the control of a row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum ParArea : std::uint8_t { PAR_AREA_PARAM = 0, PAR_AREA_CALIB = 1, PAR_AREA_INFO = 2 };
enum ParKind : std::uint8_t { PAR_NUMERIC = 0, PAR_TOGGLE = 1, PAR_RING = 2, PAR_STRING = 3 };

struct ParDescriptor {
  ParArea area;
  std::uint16_t offset;  // byte offset of the first element within the area's record
  const char* field;     // the field's name: "iAcMax", "vDriverOn"
  double min;
  double max;
  double def;  // displayed default
  std::int32_t decimals;
  double scale;        // stored integer units per displayed unit
  std::uint8_t size;   // bytes per element: 1 or 2
  std::uint8_t count;  // 0 scalar, n >= 1 array of n (a table control) or string of n characters
  std::uint8_t isSigned;
  ParKind kind;
  std::uint8_t byPassEnabled;
  std::uint8_t editable;
};

inline constexpr int PAR_TABLE_ROWS = 128;
inline constexpr int PARAM_FIRST_ROW = 0, PARAM_LAST_ROW = 96;
inline constexpr int CALIB_FIRST_ROW = 97, CALIB_LAST_ROW = 116;
inline constexpr int INFO_FIRST_ROW = 117, INFO_LAST_ROW = 127;

extern const ParDescriptor ParTable[PAR_TABLE_ROWS];

// How a row is drawn and coloured on the panel.
enum class DisplayClass { Toggle, Ring, String, Table, Numeric };
DisplayClass DisplayClassOf(const ParDescriptor& row);

// The record of a descriptor area, and its size.
std::uint8_t* RecordOfArea(ParArea area);
std::size_t RecordSizeOfArea(ParArea area);
// "PARAM", "CALIB" or "INFO", as the panels and the terminal program name the areas.
const char* AreaName(ParArea area);
// The field's first byte in its record, and its length: size x max(count, 1).
std::uint8_t* FieldOf(const ParDescriptor& row);
std::size_t FieldBytes(const ParDescriptor& row);
// Element `index` of the row's field in `record` (a record of the row's area, not necessarily
// the program's own) as the integer it stores, read with the row's width and sign.
std::int32_t StoredElement(const ParDescriptor& row, const std::uint8_t* record, int index);
// The row of the field named `field`, or -1.
int RowOfField(std::string_view field);
// The integer each element of the row's field holds after InitParData, as the element reads it
// back: the default times the scale, truncated (15.8 at scale 8 gives 126).
std::int32_t DefaultStored(const ParDescriptor& row);
// True when an element of the row's field in `record` (a record of the row's area) holds another
// integer than the default.
bool DiffersFromDefault(const ParDescriptor& row, const std::uint8_t* record);
// The last row of each record: its checksum word, worked out from the record's other bytes.
bool IsCheckSumRow(int row);

// Element `index` of the row's field as its displayed value (stored integer / scale; toggles as
// the plain byte).
double StoredToDisplayed(const ParDescriptor& row, int index);
// Stores a displayed value into element `index`: rounded half away from zero (signed) or half up
// (unsigned); a value outside the element's range is clamped to it, never wrapped.
void DisplayedToStored(const ParDescriptor& row, int index, double displayed);
