/*
 * Checks how received live and info records are decoded and how outgoing command images are laid
 * out. Received words arrive high byte first. SwapLiveData and SwapInfoData turn the global
 * buffers into host order in place, and the measurement table, lamps, error-list text and line
 * collection then read those same buffers. Tests therefore fill a buffer, swap it once and only
 * then read it; a missing or repeated swap leaves the words byte-reversed. ShownChar, the default
 * command and the forced request are checked on their own.
 */
#include "core/live_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A live record as it arrives on the wire: the given bytes at their offsets, zeros elsewhere,
// then converted like a good read.
void ReceiveLive(const std::vector<std::pair<std::size_t, std::uint8_t>>& bytes) {
  // LiveData is global and keeps the bytes of earlier tests, so it is cleared first and every
  // unlisted offset reads as zero.
  std::memset(LiveData, 0, sizeof LiveData);
  // Offsets are wire offsets, with the high byte of a word at the even one: {0, 0x08}, {1, 0xFC}
  // is the word 0x08FC.
  for (const auto& [at, value] : bytes) LiveData[at] = value;
  SwapLiveData();
}

// A miss records a failure but still returns row 0, so the caller gets a valid reference and fails
// on the value check instead.
const LiveMeasure& MeasureOf(std::string_view field) {
  for (const LiveMeasure& row : kLiveMeasures)
    if (row.field == field) return row;
  ADD_FAILURE() << "no measurement row for " << field;
  return kLiveMeasures[0];
}

TEST(InfoData, ConvertsItsWordsFromTheWire) {
  // Words come high byte first: 0x00 0x04 gives firmwareCode 4 and 0xC3 0x50 gives
  // productSerialNum 50000. Single bytes pass through unchanged, including the zero revision
  // character.
  const std::uint8_t wire[INFO_DATA_SIZE] = {0x00, 0x04, '1', 0x00, 'B', 'c',  0x12, 0x34, 7,
                                             'A',  '2',  28,  2,    24,  0x00, 0x01, 0xC3, 0x50};
  std::memcpy(InfoData.bytes, wire, sizeof wire);
  SwapInfoData();
  EXPECT_EQ(InfoData.firmwareCode(), 4);
  EXPECT_EQ(InfoData.firmwareRev(0), '1');
  EXPECT_EQ(InfoData.firmwareRev(1), '\0');
  EXPECT_EQ(InfoData.firmwareVerIO(), 'B');
  EXPECT_EQ(InfoData.firmwareVerPar(), 'c');
  EXPECT_EQ(InfoData.productCode(), 0x1234);
  EXPECT_EQ(InfoData.productVer(), 7);
  EXPECT_EQ(InfoData.productDevRev(), 'A');
  EXPECT_EQ(InfoData.productNumRev(), '2');
  EXPECT_EQ(InfoData.productDay(), 28);
  EXPECT_EQ(InfoData.productMonth(), 2);
  EXPECT_EQ(InfoData.productYear(), 24);
  EXPECT_EQ(InfoData.productSerialExt(), 1);
  EXPECT_EQ(InfoData.productSerialNum(), 50000);
}

TEST(LiveData, ConvertsExactlyItsWordFields) {
  for (std::size_t i = 0; i < LIVE_DATA_SIZE; ++i) LiveData[i] = static_cast<std::uint8_t>(i);
  SwapLiveData();
  // These are the starts of the 28 two-byte fields. Bytes 30 to 37, 50 to 53 and 60 to 77 lie
  // between them and must not move.
  const std::vector<std::size_t> words = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26,
                                          28, 38, 40, 42, 44, 46, 48, 54, 56, 58, 78, 80, 82, 84};
  for (std::size_t i = 0; i < LIVE_DATA_SIZE; ++i) {
    bool inWord = false;
    for (std::size_t w : words) inWord = inWord || i == w || i == w + 1;
    std::size_t source = i;
    // Within a word the two bytes trade places: byte 0 now holds 1 and byte 1 holds 0.
    if (inWord) source = (i % 2 == 0) ? i + 1 : i - 1;
    EXPECT_EQ(LiveData[i], source) << "byte " << i;
  }
  // The host-order word reads back the big-endian value that was on the wire.
  EXPECT_EQ(RecordWord(LiveData, 0), 0x0001);
  EXPECT_EQ(RecordWord(LiveData, 84), 0x5455);
}

using WireBytes = std::vector<std::pair<std::size_t, std::uint8_t>>;

struct MeasureCase {
  const char* name;
  const char* field;
  WireBytes wire;
  double shown;
};

class Measurement : public testing::TestWithParam<MeasureCase> {};

TEST_P(Measurement, ShowsTheScaledField) {
  const MeasureCase& c = GetParam();
  ReceiveLive(c.wire);
  EXPECT_DOUBLE_EQ(LiveMeasureValue(MeasureOf(c.field), LiveData), c.shown);
}

// The expected values fix each row's scale and sign. 0x08FC = 2300 shows 230.0, 0xFF9C read signed
// is -100 and shows -10.0, and 0x0014 = 20 shows 2.5. pwmScale 0x8001 stays unsigned at 32769, and
// byte 0xF8 is -1.0 for dVCurrentBal but 31.0 for dVCurrentCorr. pAc is vAc times iAc over 100000,
// so 2300 × 100 / 100000 = 2.3, and the all-ones case needs that product not to wrap.
INSTANTIATE_TEST_SUITE_P(
    Rows, Measurement,
    testing::Values(MeasureCase{"vAc", "vAc", {{0, 0x08}, {1, 0xFC}}, 230.0},
                    MeasureCase{"iAc", "iAc", {{2, 0x00}, {3, 0x64}}, 10.0},
                    MeasureCase{"pAc", "pAc", {{0, 0x08}, {1, 0xFC}, {3, 0x64}}, 2.3},
                    MeasureCase{"pAcLargest",
                                "pAc",
                                {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}},
                                65535.0 * 65535.0 / 100000.0},
                    MeasureCase{"freq", "freq", {{4, 0x01}, {5, 0xF4}}, 50.0},
                    MeasureCase{"rpm", "rpm", {{6, 0x0B}, {7, 0xB8}}, 3000.0},
                    MeasureCase{
                        "temperature1Negative", "temperature_1", {{8, 0xFF}, {9, 0x9C}}, -10.0},
                    MeasureCase{"temperature2", "temperature_2", {{10, 0x01}, {11, 0x2C}}, 30.0},
                    MeasureCase{"vDcBus", "vDcBus", {{12, 0x0F}, {13, 0xA0}}, 400.0},
                    MeasureCase{"pwmScale", "pwmScale", {{14, 0x80}, {15, 0x01}}, 32769.0},
                    MeasureCase{"AD_iAc", "AD_iAc", {{18, 0x03}, {19, 0xFF}}, 1023.0},
                    MeasureCase{"iAcRef", "iAcRef", {{22, 0x00}, {23, 0x0F}}, 1.5},
                    MeasureCase{"deltaINegative", "deltaI", {{24, 0xFF}, {25, 0xFB}}, -0.5},
                    MeasureCase{"deltaIFilt", "deltaIFilt", {{26, 0x80}, {27, 0x00}}, -3276.8},
                    MeasureCase{"vDcBusCorr", "vDcBusCorr", {{28, 0x00}, {29, 0x14}}, 2.5},
                    MeasureCase{"dVCurrentBalSigned", "dVCurrentBal", {{30, 0xF8}}, -1.0},
                    MeasureCase{"dVCurrentCorrUnsigned", "dVCurrentCorr", {{31, 0xF8}}, 31.0},
                    MeasureCase{"syncroTxError", "syncroTxError", {{35, 0xC8}}, 200.0},
                    MeasureCase{"codeErrSyncro", "codeErrSyncro", {{61, 0x09}}, 9.0},
                    MeasureCase{"lvlVout", "lvlVout", {{37, 0x03}}, 3.0},
                    MeasureCase{"totMinutes", "totMinutes", {{44, 0x00}, {45, 0x3B}}, 59.0},
                    MeasureCase{"partHours", "partHours", {{38, 0x12}, {39, 0x34}}, 4660.0}),
    [](const testing::TestParamInfo<MeasureCase>& info) { return info.param.name; });

TEST(Measurement, EveryNumericIndicatorHasItsRow) {
  const std::vector<std::string_view> shown = {
      "vAc",           "iAc",           "pAc",           "freq",          "rpm",
      "temperature_1", "temperature_2", "vDcBus",        "vDcBusFilt",    "vDcBusCorrCalc",
      "pwmScale",      "AD_vAc",        "AD_iAc",        "iAcRx",         "iAcRef",
      "deltaI",        "deltaIFilt",    "vDcBusCorr",    "dVCurrentBal",  "dVCurrentCorr",
      "dCBusBusy",     "syncroRxError", "syncroTxError", "codeErrSyncro", "lvlIload",
      "lvlVout",       "partHours",     "partMinutes",   "totHours",      "totMinutes"};
  // This stops the test before kLiveMeasures is indexed past LIVE_MEASURES; the list also fixes
  // the order of the table.
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(LIVE_MEASURES));
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(kLiveMeasures[i].field, shown[i]);
}

TEST(BusFilter, StartsFromTheFirstReadingAndDropsWithZero) {
  // The first reading after zero is taken whole, and 406 after 400 moves a sixth of the gap, to
  // 401. A zero reading resets the filter, so 410 is again taken whole.
  const double steps[][2] = {
      {400.0, 400.0}, {406.0, 401.0}, {0.0, 0.0}, {410.0, 410.0}, {416.0, 411.0}};
  double filt = 0.0;
  for (const auto& step : steps) {
    filt = FilterBusVoltage(filt, step[0]);
    EXPECT_DOUBLE_EQ(filt, step[1]) << "reading " << step[0];
  }
}

TEST(ErrList, EntryTextAndBlank) {
  // Word 0x0007 sits at 46 and 0x04D2 = 1234 at 48; bytes 51 and 52 give repeats 3 and minutes 5.
  ReceiveLive({{46, 0x00}, {47, 0x07}, {48, 0x04}, {49, 0xD2}, {51, 3}, {52, 5}});
  char text[ERR_LIST_TEXT_SIZE];
  FormatErrListEntry(LiveData, text);
  EXPECT_STREQ(text, "Err:00007 Rep:03 - 01234h 05m");
  EXPECT_STREQ(ERR_LIST_BLANK_TEXT, "Err:00000 Rep:00 - 00000h 00m");
  // With the largest values the two-digit fields widen to three, making 31 characters plus the
  // terminator, which text must hold.
  ReceiveLive({{46, 0xFF}, {47, 0xFF}, {48, 0xFF}, {49, 0xFF}, {51, 255}, {52, 255}});
  FormatErrListEntry(LiveData, text);
  EXPECT_STREQ(text, "Err:65535 Rep:255 - 65535h 255m");
}

// Lines as K (kept), B (blanked), E (the entry), 1 to 10.
std::string Lines(std::uint8_t errListPos, std::uint8_t* count) {
  ErrLine lines[ERR_LIST_LINES];
  CollectErrList(errListPos, count, lines);
  std::string out;
  for (ErrLine line : lines)
    out += line == ErrLine::Keep ? 'K' : line == ErrLine::Blank ? 'B' : 'E';
  return out;
}

TEST(ErrList, CollectsEntriesOverRecords) {
  std::uint8_t count = 0;
  // Here the high nibble of errListPos becomes the count (3, 12, 5, 1) and the low nibble marks
  // the entry by zero-based line (1, 5). Lines past the count are blank, a count over ten keeps
  // all ten lines, and a zero byte keeps the previous count.
  EXPECT_EQ(Lines(0x31, &count), "KEKBBBBBBB");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Lines(0x00, &count), "KKKBBBBBBB");
  EXPECT_EQ(count, 3);
  count = 0;
  EXPECT_EQ(Lines(0xC5, &count), "KKKKKEKKKK");
  EXPECT_EQ(count, 12);
  // Low nibble 10 is past the last line, so no entry is marked, and the count shrinks from 12 to
  // 5.
  EXPECT_EQ(Lines(0x5A, &count), "KKKKKBBBBB");
  EXPECT_EQ(count, 5);
  count = 0;
  EXPECT_EQ(Lines(0x00, &count), "BBBBBBBBBB");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Lines(0x1F, &count), "KBBBBBBBBB");
}

struct LampCase {
  const char* name;
  WireBytes wire;
  std::vector<std::string_view> lit;
};

class Lamps : public testing::TestWithParam<LampCase> {};

TEST_P(Lamps, LightExactlyTheirBits) {
  const LampCase& c = GetParam();
  ReceiveLive(c.wire);
  // Every lamp is checked in every case, so a lamp read from the wrong bit fails even when the
  // expected ones light.
  for (const LiveLamp& lamp : kLiveLamps) {
    bool expected = false;
    for (std::string_view field : c.lit) expected = expected || field == lamp.field;
    EXPECT_EQ(LampState(lamp, LiveData), expected ? 1 : 0) << "lamp " << lamp.field;
  }
}

// Alarm word 0x0300 lights overSpeed and syncro, and 0x00C0 lights vDriverLow and missingPhase.
// Warning word 0xFFFD lights only hiCurrent and lowFreq. The last case sets status bits 0x00E0 and
// alarm bits 0xFC00, which no lamp reads.
INSTANTIATE_TEST_SUITE_P(
    Flags, Lamps,
    testing::Values(
        LampCase{"alarm0300", {{56, 0x03}, {57, 0x00}}, {"overSpeed", "syncro"}},
        LampCase{"alarm00C0", {{56, 0x00}, {57, 0xC0}}, {"vDriverLow", "missingPhase"}},
        LampCase{"statusAll",
                 {{54, 0xFF}, {55, 0xFF}},
                 {"generation", "calibration", "alternator", "cooling", "enableStart"}},
        LampCase{"warningHighBitsHidden", {{58, 0xFF}, {59, 0xFD}}, {"hiCurrent", "lowFreq"}},
        LampCase{"parallel81", {{60, 0x81}}, {"isExternal", "isSyncroPresent"}},
        LampCase{"none", {{55, 0xE0}, {57, 0x00}, {56, 0xFC}}, {}}),
    [](const testing::TestParamInfo<LampCase>& info) { return info.param.name; });

TEST(ShownChar, LettersAndDigitsOnly) {
  const char shown[] = "AZaz09";
  for (const char* c = shown; *c; ++c) EXPECT_EQ(ShownChar(*c), *c);
  // These are the neighbours of each accepted range ('@' '[' '`' '{' '/' ':'), plus control and
  // high bytes, which are negative where char is signed.
  for (char c : {'\0', '-', ' ', '_', '@', '[', '`', '{', '/', ':', '\x7F', '\xE9', '\xFF'})
    EXPECT_EQ(ShownChar(c), '_') << static_cast<int>(c);
  char text[4];
  FormatCharPair('1', '\0', text);
  EXPECT_STREQ(text, "1 _");
  FormatCharPair('c', '\x2D', text);
  EXPECT_STREQ(text, "c _");
}

TEST(LiveCommand, DefaultsAndWireImage) {
  // Filling every byte with 0x55 exposes any byte the defaults leave unwritten.
  std::memset(&LiveCommand, 0x55, sizeof LiveCommand);
  SetLiveCommandDefaults();
  const std::uint8_t expected[LIVE_COMMAND_SIZE] = {0, 0, 0, 0, 0, 2, 0};
  EXPECT_EQ(std::memcmp(&LiveCommand, expected, sizeof expected), 0);
}

TEST(ForcedRequest, GoesOutHighByteFirst) {
  std::uint8_t bytes[FORCED_REQUEST_SIZE];
  // The first member goes out as one byte and the second as a big-endian word, so 10 becomes 0x00
  // 0x0A.
  ForcedRequest = {1, 10};
  ForcedRequestBytes(bytes);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 3), (std::vector<std::uint8_t>{1, 0, 0x0A}));
  ForcedRequest = {2, 0x1234};
  ForcedRequestBytes(bytes);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 3),
            (std::vector<std::uint8_t>{2, 0x12, 0x34}));
}

}  // namespace
