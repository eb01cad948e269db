/*
 * Fills the PARAM, CALIB and INFO records of a fresh controller from constant tables. Each table
 * lists fields as offset, element size, element count and value, and WriteFields writes them in
 * order. PARAM also gets two 128-word sine tables and a seven-character name. Only the listed
 * bytes are written, so the caller zeroes the record first, as ResetAreas does.
 */
#include "area_defaults.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "wire_bytes.h"

namespace sim {
namespace {

// One field of a record: `count` elements of `size` bytes at `offset`, all set to `value`.
struct FieldValue {
  std::size_t offset;
  std::size_t size;
  std::size_t count;
  std::uint16_t value;
};

// Element i of field f lands at offset + i * size. Size 2 goes through PutBe16, and any other size
// stores only the low byte of value. For example {8, 2, 4, 660} writes 660 at bytes 8, 10, 12 and
// 14.
void WriteFields(std::uint8_t* record, const FieldValue* fields, std::size_t n) {
  for (std::size_t f = 0; f < n; ++f) {
    for (std::size_t i = 0; i < fields[f].count; ++i) {
      std::uint8_t* p = record + fields[f].offset + i * fields[f].size;
      if (fields[f].size == 2) {
        PutBe16(p, fields[f].value);
      } else {
        *p = static_cast<std::uint8_t>(fields[f].value);
      }
    }
  }
}

// A 6 kW unit at 230 V / 50 Hz; the 16-bit values above 255 make a byte-order slip visible.
constexpr FieldValue kParamFields[] = {
    {2, 1, 1, 144},    {3, 1, 1, 135},    {4, 1, 1, 25},     {8, 2, 4, 660},    {16, 2, 4, 530},
    {24, 2, 1, 5000},  {26, 2, 1, 9000},  {93, 1, 1, 60},    {94, 2, 1, 150},   {134, 2, 4, 1760},
    {146, 2, 1, 400},  {148, 2, 1, 333},  {694, 1, 1, 30},   {696, 2, 1, 850},  {698, 2, 1, 650},
    {710, 1, 1, 2},    {711, 1, 1, 50},   {712, 2, 1, 3280}, {714, 2, 1, 3040}, {716, 2, 1, 3040},
    {718, 2, 1, 2400}, {725, 1, 1, 18},   {726, 1, 1, 9},    {728, 2, 1, 200},  {732, 2, 1, 230},
    {734, 2, 1, 60},   {736, 2, 1, 50},   {820, 2, 1, 5},    {822, 1, 1, 64},   {823, 1, 1, 16},
    {824, 1, 1, 32},   {825, 1, 1, 6},    {826, 1, 1, 60},   {827, 1, 1, 126},  {828, 2, 1, 320},
    {830, 2, 1, 200},  {838, 2, 1, 800},  {840, 2, 1, 200},  {842, 2, 1, 50},   {844, 2, 1, 50},
    {846, 2, 1, 35},   {848, 2, 5, 2200}, {863, 1, 1, 20},
};

constexpr FieldValue kCalibFields[] = {
    {0, 2, 1, 2048},  {2, 2, 1, 2051}, {6, 2, 1, 310},  {8, 2, 1, 1650},
    {10, 2, 1, 3020}, {12, 2, 1, 100}, {14, 2, 1, 250}, {16, 2, 1, 410},
    {22, 2, 1, 3280}, {28, 2, 1, 1},   {30, 1, 1, 8},
};

constexpr FieldValue kInfoFields[] = {
    {0, 2, 1, 4210}, {2, 1, 1, 3},  {3, 1, 1, 'A'}, {4, 1, 1, '1'},   {5, 1, 1, 15},
    {6, 1, 1, 6},    {7, 1, 1, 23}, {8, 2, 1, 0},   {10, 2, 1, 1234},
};

constexpr std::size_t kSinTable50 = 150;
constexpr std::size_t kSinTable60 = 406;
constexpr std::size_t kSinPoints = 128;
constexpr double kSinPeak = 512.0;
constexpr std::size_t kInverterName = 738;

// Writes half a sine period as 128 words. The values rise from 0 at i = 0 to 512 at i = 64 and
// fall again, and i = 32 gives lround(512 * sin(pi/4)) = 362. One table spans 256 bytes, so the
// table at 150 ends at 405, right before the one at 406.
void WriteSinTable(std::uint8_t* record, std::size_t offset) {
  const double pi = std::acos(-1.0);
  for (std::size_t i = 0; i < kSinPoints; ++i) {
    const double v = kSinPeak * std::sin(pi * static_cast<double>(i) / kSinPoints);
    PutBe16(record + offset + 2 * i, static_cast<std::uint16_t>(std::lround(v)));
  }
}

}  // namespace

void WriteDefaultParam(std::uint8_t* record) {
  WriteFields(record, kParamFields, std::size(kParamFields));
  WriteSinTable(record, kSinTable50);
  WriteSinTable(record, kSinTable60);
  std::copy_n("SIM-6KW", 7, record + kInverterName);
}

void WriteDefaultCalib(std::uint8_t* record) {
  WriteFields(record, kCalibFields, std::size(kCalibFields));
}

void WriteDefaultInfo(std::uint8_t* record) {
  WriteFields(record, kInfoFields, std::size(kInfoFields));
}

}  // namespace sim
