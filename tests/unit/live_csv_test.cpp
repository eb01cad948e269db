/*
 * Checks how a received LIVE record becomes a CSV row and how its numbers and times are written.
 * ReceiveLive zeroes the shared LiveData buffer, lays the given wire bytes into it and calls
 * SwapLiveData. LiveShownFromRecord then reads that buffer, two numbers and the command switches
 * into a LiveShown, and LiveCsvLine puts a timestamp first and writes one line in the header's
 * column order. Because LiveData is shared, every test that reads it fills it again first.
 * FormatShownNumber and FormatLocalTimestamp are checked on their own.
 */
#include "core/live_csv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "core/form_fields.h"

namespace {

using WireBytes = std::vector<std::pair<std::size_t, std::uint8_t>>;

void ReceiveLive(const WireBytes& bytes) {
  std::memset(LiveData, 0, sizeof LiveData);
  for (const auto& [at, value] : bytes) LiveData[at] = value;
  SwapLiveData();
}

struct NumberCase {
  double value;
  int decimals;
  const char* text;
};

class ShownNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ShownNumber, ReadsAsTheNumericControlShowsIt) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(FormatShownNumber(c.value, c.decimals), c.text);
}

// Halves round away from zero only when the double is an exact tie, so 0.045, stored slightly
// below, gives 0.04, and 401.0*5/6 + 406.0/6 is 401.833... and gives 401.8. Negative zero prints
// without a sign, yet -0.04, which rounds to zero, keeps its minus.
INSTANTIATE_TEST_SUITE_P(Cases, ShownNumber,
                         testing::Values(NumberCase{230.0, 1, "230.0"}, NumberCase{3000, 0, "3000"},
                                         NumberCase{-10.0, 1, "-10.0"},
                                         // exact ties go away from zero, as the controls show them
                                         NumberCase{0.125, 2, "0.13"}, NumberCase{0.625, 2, "0.63"},
                                         NumberCase{-0.125, 2, "-0.13"}, NumberCase{2.5, 0, "3"},
                                         // not a tie: the double lies below 0.045
                                         NumberCase{0.045, 2, "0.04"},
                                         NumberCase{401.0 * 5 / 6 + 406.0 / 6, 1, "401.8"},
                                         NumberCase{-0.0, 1, "0.0"}, NumberCase{-0.04, 1, "-0.0"}));

TEST(LiveCsv, HeaderNamesEveryColumnWithItsUnit) {
  EXPECT_EQ(LiveCsvHeader(),
            "Time,Voltage AC [V],Current AC [A],Power AC [kW],Frequency [Hz],Speed [rpm],"
            "Temperature 1 [°C],Temperature 2 [°C],V DC Bus [V],V DC Bus Filtered [V],"
            "V DC Bus Correction [V],PWM Scale,AD V AC,AD I AC,I AC Rx [A],I AC Ref [A],"
            "Delta I [A],Delta I Filtered [A],V DC Bus Corr. [V],dV Current Bal. [V],"
            "dV Current Corr. [V],DC Bus Busy,Syncro Rx Errors,Syncro Tx Errors,"
            "Syncro Error Code,Load Current Level,Output Voltage Level,Partial Hours [h],"
            "Partial Minutes [min],Total Hours [h],Total Minutes [min],"
            "Enable Start,Generation,Calibration,Alternator,Cooling,Short Circuit,Over Load,"
            "Under Voltage,Over Temperature,Lost Remote,Param Error,V. Driver Low,Missing Phase,"
            "Over Speed,Syncro Error,HI Current,HI Freq.,LOW Freq.,External,Slave,Init,"
            "External Gen.ON,Reversed,Syncronized,Serial Present,Syncro Present,"
            "Generation Start,Generation Stop,Reset Alarm,60 Hz Out,No Peak Current,"
            "V AC - Out,Power - Out,Error List\n");
}

// Every measurement and lamp is a control of the LIVE form, which gives its title and decimals.
TEST(LiveCsv, EveryColumnHasItsControlInTheForm) {
  for (const LiveMeasure& row : kLiveMeasures)
    EXPECT_NE(FindFormField(FormId::Live, row.field), nullptr) << row.field;
  for (const LiveLamp& lamp : kLiveLamps)
    EXPECT_NE(FindFormField(FormId::Live, lamp.field), nullptr) << lamp.field;
  // Index 2 is Power AC, so the column index counts from Voltage AC with the Time column left out.
  EXPECT_EQ(LiveColumnDecimals(2), 2);  // Power AC in kW
}

TEST(LiveCsv, LineOfAKnownRecord) {
  ReceiveLive({{0, 0x08},  {1, 0xFC},  {2, 0x00},  {3, 0x64},  {4, 0x01},  {5, 0xF4},  {6, 0x0B},
               {7, 0xB8},  {8, 0xFF},  {9, 0x9C},  {10, 0x01}, {11, 0xC7}, {12, 0x0F}, {13, 0xDC},
               {14, 0x04}, {15, 0xD2}, {16, 0x02}, {17, 0x00}, {24, 0xFF}, {25, 0xFB}, {28, 0x00},
               {29, 0x01}, {30, 0xF8}, {31, 0x03}, {34, 0x02}, {36, 0x01}, {37, 0x02}, {39, 0x0C},
               {41, 0x22}, {42, 0x04}, {43, 0xD2}, {45, 0x38}, {55, 0x11}, {56, 0x03}, {59, 0x04},
               {60, 0x81}, {61, 0x07}});
  // The seven switch values fill the last seven columns before Error List in this order, as the
  // ",1,0,0,0,0,2,0," near the end of the expected line shows.
  LiveCommandRecord switches{1, 0, 0, 0, 0, 2, 0};
  LiveShown shown = LiveShownFromRecord(LiveData, 401.0, 410.0, switches);
  // The error lines are set after the record is read and end the line, joined by a single |.
  shown.errLines = {"Err:00007 Rep:03 - 01234h 05m", "Err:00000 Rep:00 - 00000h 00m"};
  EXPECT_EQ(LiveCsvLine("2026-12-15T12:34:56.789", shown),
            "2026-12-15T12:34:56.789,230.0,10.0,2.30,50.0,3000,-10.0,45.5,406.0,401.0,9.0,"
            "1234,512,0,0.0,0.0,-0.5,0.0,0.13,-1.00,0.38,0,2,0,7,1,2,12,34,1234,56,"
            "1,1,0,0,0,0,0,0,0,0,0,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,"
            "1,0,0,0,0,2,0,"
            "Err:00007 Rep:03 - 01234h 05m|Err:00000 Rep:00 - 00000h 00m\n");
}

TEST(LiveCsv, EmptyErrorListLeavesTheLastFieldEmpty) {
  ReceiveLive({});
  LiveCommandRecord switches{0, 0, 0, 0, 0, 2, 0};
  const std::string line = LiveCsvLine("t", LiveShownFromRecord(LiveData, 0.0, 0.0, switches));
  // The last 16 characters are the seven switch columns, the comma before the empty error list and
  // the newline.
  EXPECT_EQ(line.substr(line.size() - 16), ",0,0,0,0,0,2,0,\n");
}

struct TimeCase {
  const char* zone;
  std::int64_t millis;
  const char* text;
};

class Timestamp : public testing::TestWithParam<TimeCase> {};

// Setting TZ and calling tzset makes local time use the case's zone; unsetting it and calling
// tzset again keeps the zone from reaching later tests.
TEST_P(Timestamp, IsLocalIsoTimeWithMilliseconds) {
  const TimeCase& c = GetParam();
  ::setenv("TZ", c.zone, 1);
  ::tzset();
  // A time point of -1 ms prints as the .999 millisecond of the second before the epoch, so
  // milliseconds are floored rather than truncated toward zero.
  const std::chrono::system_clock::time_point when{std::chrono::milliseconds(c.millis)};
  EXPECT_EQ(FormatLocalTimestamp(when), c.text);
  ::unsetenv("TZ");
  ::tzset();
}

// POSIX zone strings need no zone database: "XYZ-2" is two hours east of UTC.
INSTANTIATE_TEST_SUITE_P(Cases, Timestamp,
                         testing::Values(TimeCase{"UTC0", 1797338096789, "2026-12-15T12:34:56.789"},
                                         TimeCase{"XYZ-2", 1797338096007,
                                                  "2026-12-15T14:34:56.007"},
                                         TimeCase{"UTC0", -1, "1969-12-31T23:59:59.999"}));

}  // namespace
