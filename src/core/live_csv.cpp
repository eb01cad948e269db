#include "core/live_csv.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "screen.h"

// clang-format off
const LiveColumn kLiveColumns[LIVE_MEASURES] = {
  {LiveCtl::NUMvAc, "Voltage AC", "V", 1},
  {LiveCtl::NUMiAc, "Current AC", "A", 1},
  {LiveCtl::NUMpAc, "Power AC", "kW", 2},
  {LiveCtl::NUMfreq, "Frequency", "Hz", 1},
  {LiveCtl::NUMrpm, "Speed", "rpm", 0},
  {LiveCtl::NUMtemperature_1, "Temperature 1", "°C", 1},
  {LiveCtl::NUMtemperature_2, "Temperature 2", "°C", 1},
  {LiveCtl::NUMvDcBus, "V DC Bus", "V", 1},
  {LiveCtl::NUMvDcBusFilt, "V DC Bus Filtered", "V", 1},
  {LiveCtl::NUMvDcBusCorrCalc, "V DC Bus Correction", "V", 1},
  {LiveCtl::NUMpwmScale, "PWM Scale", "", 0},
  {LiveCtl::NUMAD_vAc, "AD V AC", "", 0},
  {LiveCtl::NUMAD_iAc, "AD I AC", "", 0},
  {LiveCtl::NUMiAcRx, "I AC Rx", "A", 1},
  {LiveCtl::NUMiAcRef, "I AC Ref", "A", 1},
  {LiveCtl::NUMdeltaI, "Delta I", "A", 1},
  {LiveCtl::NUMdeltaIFilt, "Delta I Filtered", "A", 1},
  {LiveCtl::NUMvDcBusCorr, "V DC Bus Corr.", "V", 2},
  {LiveCtl::NUMdVCurrentBal, "dV Current Bal.", "V", 2},
  {LiveCtl::NUMdVCurrentCorr, "dV Current Corr.", "V", 2},
  {LiveCtl::NUMdCBusBusy, "DC Bus Busy", "", 0},
  {LiveCtl::NUMsyncroRxError, "Syncro Rx Errors", "", 0},
  {LiveCtl::NUMsyncroTxError, "Syncro Tx Errors", "", 0},
  {LiveCtl::NUMcodeErrSyncro, "Syncro Error Code", "", 0},
  {LiveCtl::NUMlvlIload, "Load Current Level", "", 0},
  {LiveCtl::NUMlvlVout, "Output Voltage Level", "", 0},
  {LiveCtl::NUMpartHours, "Partial Hours", "h", 0},
  {LiveCtl::NUMpartMinutes, "Partial Minutes", "min", 0},
  {LiveCtl::NUMtotHours, "Total Hours", "h", 0},
  {LiveCtl::NUMtotMinutes, "Total Minutes", "min", 0},
};

const char* const kLiveLampNames[LIVE_LAMPS] = {
  "Enable Start", "Generation", "Calibration", "Alternator", "Cooling",
  "Short Circuit", "Over Load", "Under Voltage", "Over Temperature", "Lost Remote",
  "Param Error", "V. Driver Low", "Missing Phase", "Over Speed", "Syncro Error",
  "HI Current", "HI Freq.", "LOW Freq.",
  "External", "Slave", "Init", "External Gen.ON", "Reversed", "Syncronized",
  "Serial Present", "Syncro Present",
};

// The switch labels of the panel; the frequency toggle is named by what "on" means, since its
// panel label "Frequency" already names a measurement.
const char* const kLiveSwitchNames[LIVE_COMMAND_SIZE] = {
  "Generation Start", "Generation Stop", "Reset Alarm", "60 Hz Out", "No Peak Current",
  "V AC - Out", "Power - Out",
};
// clang-format on

namespace {

constexpr char kSeparator = ',';
constexpr char kErrListSeparator = '|';
// Enough digits to see the exact binary value of any double that can lie on a rounding tie at
// the precisions used here: such a value has at most ten fractional digits.
constexpr int kExactDigits = 40;

// True when `value` lies exactly halfway between two numbers of `decimals` digits.
bool IsRoundingTie(double value, int decimals) {
  char exact[384];
  std::snprintf(exact, sizeof exact, "%.*f", kExactDigits, std::fabs(value));
  const char* fraction = std::strchr(exact, '.');
  if (fraction == nullptr) return false;
  const char* next = fraction + 1 + decimals;
  if (*next != '5') return false;
  for (const char* rest = next + 1; *rest != '\0'; ++rest)
    if (*rest != '0') return false;
  return true;
}

void AppendField(std::string& line, const std::string& field) {
  line += kSeparator;
  line += field;
}

std::string JoinErrLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    if (!joined.empty()) joined += kErrListSeparator;
    joined += line;
  }
  return joined;
}

std::tm LocalTime(std::time_t seconds) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  return local;
}

}  // namespace

std::string LiveColumnTitle(const LiveColumn& column) {
  std::string title = column.name;
  if (*column.unit != '\0') title += std::string(" [") + column.unit + "]";
  return title;
}

LiveShown LiveShownFromRecord(const std::uint8_t* liveData, double busFilt, double busRead,
                              const LiveCommandRecord& switches) {
  LiveShown shown{};
  for (int i = 0; i < LIVE_MEASURES; ++i) {
    const LiveMeasure& row = kLiveMeasures[i];
    if (row.kind == LiveValue::BusFilt)
      shown.measures[i] = busFilt;
    else if (row.kind == LiveValue::BusCorrCalc)
      shown.measures[i] = busRead - busFilt;
    else
      shown.measures[i] = LiveMeasureValue(row, liveData);
  }
  for (int i = 0; i < LIVE_LAMPS; ++i)
    shown.lamps[i] = static_cast<std::uint8_t>(LampState(kLiveLamps[i], liveData));
  shown.switches = switches;
  return shown;
}

std::string FormatShownNumber(double value, int decimals) {
  if (value == 0.0) value = 0.0;  // -0.0 shows as 0
  // printf rounds an exact tie to even; one step away from zero makes it round away instead.
  if (IsRoundingTie(value, decimals))
    value = std::nextafter(value, value < 0 ? -HUGE_VAL : HUGE_VAL);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string FormatLocalTimestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto millis = duration_cast<milliseconds>(when.time_since_epoch()).count();
  auto seconds = millis / 1000;
  auto fraction = millis % 1000;
  if (fraction < 0) {  // before 1970: the seconds round down, the milliseconds stay positive
    fraction += 1000;
    seconds -= 1;
  }
  const std::tm local = LocalTime(static_cast<std::time_t>(seconds));
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(fraction));
  return text;
}

std::string LiveCsvHeader() {
  std::string line = "Time";
  for (const LiveColumn& column : kLiveColumns) AppendField(line, LiveColumnTitle(column));
  for (const char* name : kLiveLampNames) AppendField(line, name);
  for (const char* name : kLiveSwitchNames) AppendField(line, name);
  AppendField(line, "Error List");
  return line + '\n';
}

std::string LiveCsvLine(const std::string& timestamp, const LiveShown& shown) {
  std::string line = timestamp;
  for (int i = 0; i < LIVE_MEASURES; ++i)
    AppendField(line, FormatShownNumber(shown.measures[i], kLiveColumns[i].decimals));
  for (std::uint8_t lamp : shown.lamps) AppendField(line, lamp ? "1" : "0");
  const LiveCommandRecord& s = shown.switches;
  for (int value :
       {int{s.activeGeneration}, int{s.stopGeneration}, int{s.resetAlarm}, int{s.active60HzOut},
        int{s.limPeakCurrent}, int{s.vOutLevel}, int{s.pOutLevel}})
    AppendField(line, std::to_string(value));
  AppendField(line, JoinErrLines(shown.errLines));
  return line + '\n';
}
