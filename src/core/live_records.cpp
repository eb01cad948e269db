/*
 * Turns the controller's raw info and live records into host-order values and display values. The
 * swap functions convert each listed 16-bit field in place once after a read. The accessors,
 * RecordWord, LiveMeasureValue and LampState then read those host-order fields, guided by the
 * kLiveMeasures and kLiveLamps tables. The overloads without arguments work on the shared
 * InfoData, LiveData, LiveCommand and ForcedRequest records. CollectErrList carries the error-list
 * count from record to record through the caller's *count, and FormatErrListEntry, FormatCharPair
 * and ShownChar make the panel's text.
 */
#include "core/live_records.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "core/utils.h"

namespace {

constexpr std::int8_t kDefaultVOutLevel = 2;
constexpr std::int8_t kDefaultPOutLevel = 0;
constexpr double kPowerDivisor = 100000.0;  // 0.1 V x 0.1 A -> kW
constexpr double kBusFilterWeight = 5.0;    // old value's weight against one new reading

// The byte offsets of the four 16-bit InfoData fields; every other info byte is a single character
// or number and stays as received.
constexpr std::size_t kInfoWords[] = {0, 6, 14, 16};
// The byte offsets of the 16-bit LiveData fields; byte fields such as 30..37 and 50..52 are left
// alone. The highest offset, 84, means the buffer must hold at least 86 bytes.
constexpr std::size_t kLiveWords[] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26,
                                      28, 38, 40, 42, 44, 46, 48, 54, 56, 58, 78, 80, 82, 84};

// Big-endian word from the wire into host order, in place.
void SwapWordAt(std::uint8_t* record, std::size_t at) {
  std::uint16_t value;
  std::memcpy(&value, record + at, sizeof value);
  // Only a little-endian host swaps, since on a big-endian host wire order already is host order.
  // Swapping twice would restore wire order, so each record must be converted exactly once; memcpy
  // needs no uint16_t alignment of record + at.
  if constexpr (std::endian::native == std::endian::little) value = Swap16(value);
  std::memcpy(record + at, &value, sizeof value);
}

}  // namespace

std::uint16_t RecordWord(const std::uint8_t* record, std::size_t at) {
  std::uint16_t value;
  // Copied rather than read through a cast pointer, so the record needs no alignment. The value
  // comes back as stored, so the record must already be converted.
  std::memcpy(&value, record + at, sizeof value);
  return value;
}

std::int16_t RecordSignedWord(const std::uint8_t* record, std::size_t at) {
  // Reinterprets the bits: 0xFFF6 gives -10.
  return static_cast<std::int16_t>(RecordWord(record, at));
}

std::uint16_t InfoDataRecord::firmwareCode() const {
  return RecordWord(bytes, 0);
}
char InfoDataRecord::firmwareRev(int i) const {
  // i & 1 picks offset 2 for an even i and 3 for an odd one, so any i stays inside the record.
  return static_cast<char>(bytes[2 + (i & 1)]);
}
char InfoDataRecord::firmwareVerIO() const {
  return static_cast<char>(bytes[4]);
}
char InfoDataRecord::firmwareVerPar() const {
  return static_cast<char>(bytes[5]);
}
std::uint16_t InfoDataRecord::productCode() const {
  return RecordWord(bytes, 6);
}
std::uint8_t InfoDataRecord::productVer() const {
  return bytes[8];
}
char InfoDataRecord::productDevRev() const {
  return static_cast<char>(bytes[9]);
}
char InfoDataRecord::productNumRev() const {
  return static_cast<char>(bytes[10]);
}
std::uint8_t InfoDataRecord::productDay() const {
  return bytes[11];
}
std::uint8_t InfoDataRecord::productMonth() const {
  return bytes[12];
}
std::uint8_t InfoDataRecord::productYear() const {
  return bytes[13];
}
std::uint16_t InfoDataRecord::productSerialExt() const {
  return RecordWord(bytes, 14);
}
std::uint16_t InfoDataRecord::productSerialNum() const {
  return RecordWord(bytes, 16);
}

void SetLiveCommandDefaults(LiveCommandRecord& command) {
  // Zeroes all seven bytes before setting the two levels.
  command = {};
  command.vOutLevel = kDefaultVOutLevel;
  command.pOutLevel = kDefaultPOutLevel;
}

void SetLiveCommandDefaults() {
  SetLiveCommandDefaults(LiveCommand);
}

void ForcedRequestBytes(const ForcedRequestRecord& request, std::uint8_t out[FORCED_REQUEST_SIZE]) {
  out[0] = request.forcedMode;
  // The code goes high byte first: 0x0102 becomes 01 02.
  out[1] = static_cast<std::uint8_t>(request.forcedCode >> 8);
  out[2] = static_cast<std::uint8_t>(request.forcedCode & 0xFF);
}

void ForcedRequestBytes(std::uint8_t out[FORCED_REQUEST_SIZE]) {
  ForcedRequestBytes(ForcedRequest, out);
}

void SwapInfoData(InfoDataRecord& info) {
  for (std::size_t at : kInfoWords) SwapWordAt(info.bytes, at);
}

void SwapLiveData(std::uint8_t* liveData) {
  for (std::size_t at : kLiveWords) SwapWordAt(liveData, at);
}

void SwapInfoData() {
  SwapInfoData(InfoData);
}

void SwapLiveData() {
  SwapLiveData(LiveData);
}

// ---------------------------------------------------------------- display rules

using namespace LiveField;

// clang-format off
const LiveMeasure kLiveMeasures[LIVE_MEASURES] = {
  {"vAc", LiveValue::Word, vAc, 10},
  {"iAc", LiveValue::Word, iAc, 10},
  {"pAc", LiveValue::Power, 0, 1},
  {"freq", LiveValue::Word, freq, 10},
  {"rpm", LiveValue::Word, rpm, 1},
  {"temperature_1", LiveValue::SignedWord, temperature_1, 10},
  {"temperature_2", LiveValue::SignedWord, temperature_2, 10},
  {"vDcBus", LiveValue::Word, vDcBus, 10},
  {"vDcBusFilt", LiveValue::BusFilt, 0, 1},
  {"vDcBusCorrCalc", LiveValue::BusCorrCalc, 0, 1},
  {"pwmScale", LiveValue::Word, pwmScale, 1},
  {"AD_vAc", LiveValue::Word, AD_vAc, 1},
  {"AD_iAc", LiveValue::Word, AD_iAc, 1},
  {"iAcRx", LiveValue::Word, iAcRx, 10},
  {"iAcRef", LiveValue::Word, iAcRef, 10},
  {"deltaI", LiveValue::SignedWord, deltaI, 10},
  {"deltaIFilt", LiveValue::SignedWord, deltaIFilt, 10},
  {"vDcBusCorr", LiveValue::Word, vDcBusCorr, 8},
  {"dVCurrentBal", LiveValue::SignedByte, dVCurrentBal, 8},
  {"dVCurrentCorr", LiveValue::Byte, dVCurrentCorr, 8},
  {"dCBusBusy", LiveValue::Byte, dCBusBusy, 1},
  {"syncroRxError", LiveValue::Byte, syncroRxError, 1},
  {"syncroTxError", LiveValue::Byte, syncroTxError, 1},
  {"codeErrSyncro", LiveValue::Byte, codeErrSyncro, 1},
  {"lvlIload", LiveValue::Byte, lvlIload, 1},
  {"lvlVout", LiveValue::Byte, lvlVout, 1},
  {"partHours", LiveValue::Word, partHours, 1},
  {"partMinutes", LiveValue::Word, partMinutes, 1},
  {"totHours", LiveValue::Word, totHours, 1},
  {"totMinutes", LiveValue::Word, totMinutes, 1},
};

const LiveLamp kLiveLamps[LIVE_LAMPS] = {
  {"enableStart", statusFlags, true, 4},
  {"generation", statusFlags, true, 0},
  {"calibration", statusFlags, true, 1},
  {"alternator", statusFlags, true, 2},
  {"cooling", statusFlags, true, 3},
  {"shortCircuit", alarmFlags, true, 0},
  {"overLoad", alarmFlags, true, 1},
  {"underVolt", alarmFlags, true, 2},
  {"overTemp", alarmFlags, true, 3},
  {"lostRemote", alarmFlags, true, 4},
  {"paramError", alarmFlags, true, 5},
  {"vDriverLow", alarmFlags, true, 6},
  {"missingPhase", alarmFlags, true, 7},
  {"overSpeed", alarmFlags, true, 8},
  {"syncro", alarmFlags, true, 9},
  {"hiCurrent", warningFlags, true, 0},
  {"hiFreq", warningFlags, true, 1},
  {"lowFreq", warningFlags, true, 2},
  {"isExternal", parallelFlags, false, 0},
  {"isSlave", parallelFlags, false, 1},
  {"isInit", parallelFlags, false, 2},
  {"isExtGenOn", parallelFlags, false, 3},
  {"isReversed", parallelFlags, false, 4},
  {"isSyncronized", parallelFlags, false, 5},
  {"isSerialPresent", parallelFlags, false, 6},
  {"isSyncroPresent", parallelFlags, false, 7},
};
// clang-format on

double LiveMeasureValue(const LiveMeasure& row, const std::uint8_t* liveData) {
  switch (row.kind) {
    case LiveValue::Word:
      // Example: vAc stored as 2305 with divisor 10 gives 230.5.
      return RecordWord(liveData, row.offset) / row.divisor;
    case LiveValue::SignedWord:
      return RecordSignedWord(liveData, row.offset) / row.divisor;
    case LiveValue::Byte:
      return liveData[row.offset] / row.divisor;
    case LiveValue::SignedByte:
      // The byte is read as two's complement: 0xF8 is -8, which with divisor 8 gives -1.0.
      return static_cast<std::int8_t>(liveData[row.offset]) / row.divisor;
    case LiveValue::Power:
      // Both words are in tenths, so 100 (10.0 A) x 2300 (230.0 V) / 100000 gives 2.3. The product
      // is formed in double, so two large words cannot overflow int.
      return static_cast<double>(RecordWord(liveData, iAc)) * RecordWord(liveData, vAc) /
             kPowerDivisor;
    case LiveValue::BusFilt:
    case LiveValue::BusCorrCalc:
      // These two come from the caller's filter state, not from the record, so they fall through
      // to 0.0 here.
      break;
  }
  return 0.0;
}

double FilterBusVoltage(double filt, double v) {
  // A zero reading resets the filter, and the next non-zero reading then seeds it directly.
  // Example: filt 240 and v 246 give (1200 + 246) / 6 = 241.
  if (v == 0.0) return 0.0;
  if (filt == 0.0) return v;
  return (filt * kBusFilterWeight + v) / (kBusFilterWeight + 1.0);
}

int LampState(const LiveLamp& lamp, const std::uint8_t* liveData) {
  // Word lamps read the host-order 16-bit field, byte lamps the single byte. Example: alarmFlags
  // 0x0204 lights bit 9 (syncro) and bit 2 (underVolt).
  const unsigned field = lamp.word ? RecordWord(liveData, lamp.offset) : liveData[lamp.offset];
  return static_cast<int>((field >> lamp.bit) & 1u);
}

void FormatErrListEntry(const std::uint8_t* liveData, char text[ERR_LIST_TEXT_SIZE]) {
  // Example: code 12, repeat 3, 150 hours and 7 minutes give "Err:00012 Rep:03 - 00150h 07m". With
  // 16-bit and byte fields the longest text is 31 characters, below the 40-byte buffer.
  std::snprintf(text, ERR_LIST_TEXT_SIZE, "Err:%05u Rep:%02u - %05uh %02um",
                static_cast<unsigned>(RecordWord(liveData, errCode)),
                static_cast<unsigned>(liveData[errRep]),
                static_cast<unsigned>(RecordWord(liveData, errHours)),
                static_cast<unsigned>(liveData[errMinutes]));
}

void CollectErrList(std::uint8_t errListPos, std::uint8_t* count, ErrLine lines[ERR_LIST_LINES]) {
  const unsigned entries = errListPos >> 4;
  const unsigned index = errListPos & 0x0F;
  // A position that reports no entries leaves *count as it was, so lines collected earlier survive
  // records that carry no entry.
  if (entries != 0) *count = static_cast<std::uint8_t>(entries);
  for (unsigned i = 0; i < ERR_LIST_LINES; ++i) {
    // Lines at or past *count are blanked. An index of 10..15 matches no line, so then no Entry is
    // marked.
    if (i + 1 > *count)
      lines[i] = ErrLine::Blank;
    else if (i == index && entries != 0)
      lines[i] = ErrLine::Entry;
    else
      lines[i] = ErrLine::Keep;
  }
}

// The run-time library's isalnum: plain ASCII letters and digits, whatever the locale, and
// defined for every byte value (a char above 0x7F is negative here).
char ShownChar(char c) {
  const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  return alnum ? c : '_';
}

void FormatCharPair(char first, char second, char text[4]) {
  // Example: 'A' and '#' give "A _".
  text[0] = ShownChar(first);
  text[1] = ' ';
  text[2] = ShownChar(second);
  text[3] = '\0';
}
