// Live and info records as the controller sends them, one after another: the conversion turns
// exactly the documented fields into host order, and every display rule gives what the raw bytes
// say (scaled values, lamp bits, error-list text and lines, shown characters), whatever the bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/live_records.h"
#include "fuzz_check.h"

namespace {

constexpr std::size_t kLiveWords[] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26,
                                      28, 38, 40, 42, 44, 46, 48, 54, 56, 58, 78, 80, 82, 84};
constexpr std::size_t kInfoWords[] = {0, 6, 14, 16};

unsigned WireWord(const std::uint8_t* wire, std::size_t at) {
  return unsigned{wire[at]} << 8 | wire[at + 1];
}

bool IsWordAt(const std::size_t* words, std::size_t count, std::size_t at) {
  for (std::size_t i = 0; i < count; ++i)
    if (words[i] == at || words[i] + 1 == at) return true;
  return false;
}

// Each 16-bit field reads as the wire's big-endian value, every other byte is left as it came,
// and a second conversion gives the wire bytes back.
template <std::size_t N, std::size_t W>
void CheckConversion(const std::uint8_t (&wire)[N], std::uint8_t* record,
                     const std::size_t (&words)[W], void (*swap)()) {
  for (std::size_t at : words) FUZZ_CHECK(RecordWord(record, at) == WireWord(wire, at));
  for (std::size_t at = 0; at < N; ++at)
    if (!IsWordAt(words, W, at)) FUZZ_CHECK(record[at] == wire[at]);
  swap();
  FUZZ_CHECK(std::memcmp(record, wire, N) == 0);
  swap();
}

double ExpectedMeasure(const LiveMeasure& row, const std::uint8_t* wire) {
  switch (row.kind) {
    case LiveValue::Word:
      return WireWord(wire, row.offset) / row.divisor;
    case LiveValue::SignedWord:
      return static_cast<std::int16_t>(WireWord(wire, row.offset)) / row.divisor;
    case LiveValue::Byte:
      return wire[row.offset] / row.divisor;
    case LiveValue::SignedByte:
      return static_cast<std::int8_t>(wire[row.offset]) / row.divisor;
    case LiveValue::Power:
      return double(WireWord(wire, LiveField::iAc)) * WireWord(wire, LiveField::vAc) / 100000.0;
    default:
      return 0.0;
  }
}

void CheckMeasures(const std::uint8_t* wire) {
  for (const LiveMeasure& row : kLiveMeasures) {
    if (row.kind == LiveValue::BusFilt || row.kind == LiveValue::BusCorrCalc) continue;
    const double value = LiveMeasureValue(row, LiveData);
    FUZZ_CHECK(std::isfinite(value));
    FUZZ_CHECK(value == ExpectedMeasure(row, wire));
  }
}

void CheckBusFilter(double filt, double v) {
  const double next = FilterBusVoltage(filt, v);
  if (v == 0.0)
    FUZZ_CHECK(next == 0.0);
  else if (filt == 0.0)
    FUZZ_CHECK(next == v);
  else {
    // A weighted mean stays between its two values, up to the rounding of the division.
    const double slack = 1e-12 * std::fmax(std::fabs(filt), std::fabs(v));
    FUZZ_CHECK(next >= std::fmin(filt, v) - slack && next <= std::fmax(filt, v) + slack);
  }
}

void CheckLamps(const std::uint8_t* wire) {
  for (const LiveLamp& lamp : kLiveLamps) {
    const unsigned field = lamp.word ? WireWord(wire, lamp.offset) : wire[lamp.offset];
    FUZZ_CHECK(LampState(lamp, LiveData) == static_cast<int>((field >> lamp.bit) & 1u));
  }
}

// The entry text is terminated inside its buffer and reads back as the four fields.
void CheckErrListEntry(const std::uint8_t* wire) {
  char text[ERR_LIST_TEXT_SIZE + 8];
  std::memset(text, 0x7F, sizeof text);
  FormatErrListEntry(LiveData, text);
  FUZZ_CHECK(std::memchr(text, '\0', ERR_LIST_TEXT_SIZE) != nullptr);
  for (std::size_t i = ERR_LIST_TEXT_SIZE; i < sizeof text; ++i) FUZZ_CHECK(text[i] == 0x7F);
  unsigned code = 0, rep = 0, hours = 0, minutes = 0;
  int used = 0;
  FUZZ_CHECK(
      std::sscanf(text, "Err:%5u Rep:%u - %5uh %um%n", &code, &rep, &hours, &minutes, &used) == 4);
  FUZZ_CHECK(text[used] == '\0');
  FUZZ_CHECK(code == WireWord(wire, LiveField::errCode));
  FUZZ_CHECK(rep == wire[LiveField::errRep]);
  FUZZ_CHECK(hours == WireWord(wire, LiveField::errHours));
  FUZZ_CHECK(minutes == wire[LiveField::errMinutes]);
}

// A record that reports entries sets the count; lines above the count are blanked, the entry
// lands on its own index only, and every other line is kept.
void CheckErrListLines(std::uint8_t errListPos, std::uint8_t* count) {
  const std::uint8_t before = *count;
  ErrLine lines[ERR_LIST_LINES];
  CollectErrList(errListPos, count, lines);
  const unsigned entries = errListPos >> 4;
  const unsigned index = errListPos & 0x0F;
  FUZZ_CHECK(*count == (entries != 0 ? entries : before));
  for (unsigned i = 0; i < ERR_LIST_LINES; ++i) {
    if (i >= *count)
      FUZZ_CHECK(lines[i] == ErrLine::Blank);
    else if (entries != 0 && i == index)
      FUZZ_CHECK(lines[i] == ErrLine::Entry);
    else
      FUZZ_CHECK(lines[i] == ErrLine::Keep);
  }
}

bool AsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void CheckShownPair(char first, char second) {
  char text[4];
  FormatCharPair(first, second, text);
  FUZZ_CHECK(text[1] == ' ' && text[3] == '\0');
  FUZZ_CHECK(text[0] == (AsciiAlnum(first) ? first : '_'));
  FUZZ_CHECK(text[2] == (AsciiAlnum(second) ? second : '_'));
}

void CheckInfo(const std::uint8_t (&wire)[INFO_DATA_SIZE]) {
  std::memcpy(InfoData.bytes, wire, sizeof wire);
  SwapInfoData();
  CheckConversion(wire, InfoData.bytes, kInfoWords, SwapInfoData);
  const InfoDataRecord& info = InfoData;
  FUZZ_CHECK(info.firmwareCode() == WireWord(wire, 0));
  FUZZ_CHECK(info.productCode() == WireWord(wire, 6));
  FUZZ_CHECK(info.productSerialExt() == WireWord(wire, 14));
  FUZZ_CHECK(info.productSerialNum() == WireWord(wire, 16));
  FUZZ_CHECK(info.productVer() == wire[8] && info.productDay() == wire[11]);
  FUZZ_CHECK(info.productMonth() == wire[12] && info.productYear() == wire[13]);
  CheckShownPair(info.firmwareRev(0), info.firmwareRev(1));
  CheckShownPair(info.firmwareVerIO(), info.firmwareVerPar());
  CheckShownPair(info.productDevRev(), info.productNumRev());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  std::uint8_t errListCount = in.byte();
  double busFilt = 0.0;
  std::memset(LiveData, 0, sizeof LiveData);
  while (in.remaining() > 0) {
    // Each record: one byte chooses the kind, then the record's bytes as they came on the wire.
    const std::uint8_t kind = in.byte();
    if (kind & 1) {
      std::uint8_t wire[INFO_DATA_SIZE] = {};
      in.take(wire, sizeof wire);
      CheckInfo(wire);
      continue;
    }
    // The short form fills the first 62 bytes; the rest keeps what the last long record left.
    std::uint8_t wire[LIVE_DATA_SIZE];
    SwapLiveData();
    std::memcpy(wire, LiveData, sizeof wire);
    in.take(wire, kind & 2 ? LIVE_DATA_SHORT_SIZE : LIVE_DATA_SIZE);
    std::memcpy(LiveData, wire, sizeof wire);
    SwapLiveData();
    CheckConversion(wire, LiveData, kLiveWords, SwapLiveData);
    CheckMeasures(wire);
    const double bus = WireWord(wire, LiveField::vDcBus) / 10.0;
    CheckBusFilter(busFilt, bus);
    busFilt = FilterBusVoltage(busFilt, bus);
    CheckLamps(wire);
    CheckErrListEntry(wire);
    CheckErrListLines(wire[LiveField::errListPos], &errListCount);
  }
  return 0;
}
