// The records, the bypass mask, their reference and backup copies, the 16-bit record checksum
// and the defaults.
#include "core/records.h"

#include <cstring>

#include "core/par_table.h"

thread_local std::uint8_t ParamRecord[PARAM_RECORD_SIZE];
thread_local std::uint8_t CalibRecord[CALIB_RECORD_SIZE];
thread_local std::uint8_t InfoRecord[INFO_RECORD_SIZE];
thread_local std::uint8_t ByPassMask[BYPASS_MASK_SIZE];

thread_local std::uint8_t refParam[PARAM_RECORD_SIZE];
thread_local std::uint8_t refCalib[CALIB_RECORD_SIZE];
thread_local std::uint8_t refByPass[BYPASS_MASK_SIZE];

thread_local std::uint8_t bakParam[PARAM_RECORD_SIZE];
thread_local std::uint8_t bakCalib[CALIB_RECORD_SIZE];

// The sum wraps at 16 bits: bytes 0x01 and 0x02 sum to 3, giving 0xFFFC.
std::uint16_t ParamCheckSum(const std::uint8_t* data, std::uint16_t length) {
  std::uint16_t sum = 0;
  for (std::uint16_t i = 0; i < length; ++i) sum = static_cast<std::uint16_t>(sum + data[i]);
  return static_cast<std::uint16_t>(0xFFFF - sum);
}

std::uint16_t GetWordLE(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

void SetWordLE(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Under 2 bytes there is no room for a checksum word. For a 16-byte record, bytes 0..13 are summed
// and compared with the word at 14..15, low byte first.
bool RecordCheckSumValid(const std::uint8_t* record, std::size_t size) {
  if (size < 2) return false;
  const std::size_t covered = size - 2;
  return GetWordLE(record + covered) == ParamCheckSum(record, static_cast<std::uint16_t>(covered));
}

void InitParData() {
  for (const ParDescriptor& row : ParTable) {
    const std::int32_t stored = DefaultStored(row);
    std::uint8_t* at = FieldOf(row);
    // A count of 0 or less means a single field; a table field gets the same default in each
    // element, stepping by the element size.
    const int elements = row.count > 0 ? row.count : 1;
    for (int i = 0; i < elements; ++i, at += row.size) {
      // A one-byte field keeps the default's low 8 bits, any other size its low 16 bits, low byte
      // first.
      if (row.size == 1) {
        *at = static_cast<std::uint8_t>(stored);
      } else {
        SetWordLE(at, static_cast<std::uint16_t>(stored));
      }
    }
  }
}

namespace {

// Stores the checksum of the bytes before the record's last word there; true when it changed.
bool UpdateCheckSum(std::uint8_t* record, std::size_t size) {
  const std::size_t covered = size - 2;
  const std::uint16_t sum = ParamCheckSum(record, static_cast<std::uint16_t>(covered));
  // The word is rewritten only when it differs, so the result tells whether anything changed.
  if (GetWordLE(record + covered) == sum) return false;
  SetWordLE(record + covered, sum);
  return true;
}

}  // namespace

bool UpdateCheckSums() {
  // |= rather than || so that every record is updated even after an earlier one changed.
  bool changed = UpdateCheckSum(ParamRecord, PARAM_RECORD_SIZE);
  changed |= UpdateCheckSum(CalibRecord, CALIB_RECORD_SIZE);
  changed |= UpdateCheckSum(InfoRecord, INFO_RECORD_SIZE);
  changed |= UpdateCheckSum(ByPassMask, BYPASS_MASK_SIZE);
  return changed;
}

// The mask's reference copy is taken separately by CopyByPassRefData.
void CopyParRefData() {
  std::memcpy(refParam, ParamRecord, PARAM_RECORD_SIZE);
  std::memcpy(refCalib, CalibRecord, CALIB_RECORD_SIZE);
}

void CopyByPassRefData() {
  std::memcpy(refByPass, ByPassMask, BYPASS_MASK_SIZE);
}

void InitRefData() {
  CopyParRefData();
  CopyByPassRefData();
}
