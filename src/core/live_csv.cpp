#include "core/live_csv.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/form_fields.h"

// clang-format off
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

// The LIVE form's controls of the measurements, looked up once: every line of a recording needs
// the decimals of all of them. The tests see to it that each has one; a missing one would show
// its field name and no decimals.
const FormField* MeasureField(int measure) {
  static const auto fields = [] {
    std::array<const FormField*, LIVE_MEASURES> found{};
    for (int i = 0; i < LIVE_MEASURES; ++i)
      found[i] = FindFormField(FormId::Live, kLiveMeasures[i].field);
    return found;
  }();
  return fields[measure];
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

std::string LiveColumnTitle(int measure) {
  const FormField* field = MeasureField(measure);
  return field != nullptr ? CaptionWithUnit(*field) : kLiveMeasures[measure].field;
}

int LiveColumnDecimals(int measure) {
  const FormField* field = MeasureField(measure);
  return field != nullptr ? field->decimals : 0;
}

std::string LiveLampTitle(int lamp) {
  const FormField* field = FindFormField(FormId::Live, kLiveLamps[lamp].field);
  return field != nullptr ? field->caption : kLiveLamps[lamp].field;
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
  for (int i = 0; i < LIVE_MEASURES; ++i) AppendField(line, LiveColumnTitle(i));
  for (int i = 0; i < LIVE_LAMPS; ++i) AppendField(line, LiveLampTitle(i));
  for (const char* name : kLiveSwitchNames) AppendField(line, name);
  AppendField(line, "Error List");
  return line + '\n';
}

std::string LiveCsvLine(const std::string& timestamp, const LiveShown& shown) {
  std::string line = timestamp;
  for (int i = 0; i < LIVE_MEASURES; ++i)
    AppendField(line, FormatShownNumber(shown.measures[i], LiveColumnDecimals(i)));
  for (std::uint8_t lamp : shown.lamps) AppendField(line, lamp ? "1" : "0");
  const LiveCommandRecord& s = shown.switches;
  for (int value :
       {int{s.activeGeneration}, int{s.stopGeneration}, int{s.resetAlarm}, int{s.active60HzOut},
        int{s.limPeakCurrent}, int{s.vOutLevel}, int{s.pOutLevel}})
    AppendField(line, std::to_string(value));
  AppendField(line, JoinErrLines(shown.errLines));
  return line + '\n';
}

std::string LiveMeasuresCsvHeader(const std::vector<int>& measures) {
  std::string line = "Time";
  for (const int measure : measures) AppendField(line, LiveColumnTitle(measure));
  return line + '\n';
}

std::string LiveMeasuresCsvLine(const std::string& timestamp, const std::vector<int>& measures,
                                const std::vector<double>& values) {
  std::string line = timestamp;
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const double value = values[i];
    AppendField(line,
                std::isnan(value) ? "" : FormatShownNumber(value, LiveColumnDecimals(measures[i])));
  }
  return line + '\n';
}
