// "set <field> <value>" and "get <field>" of the control channel, for the live model.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "live_model.h"

namespace sim {
namespace {

bool ParseUnsigned(const std::string& text, unsigned long max, unsigned long& value) {
  // Leading '-' is refused because strtoul would accept it and negate the result.
  if (text.empty() || text[0] == '-') return false;
  char* end = nullptr;
  // Base 0 accepts decimal, 0x-prefixed hex and 0-prefixed octal.
  value = std::strtoul(text.c_str(), &end, 0);
  // Trailing characters fail. An overflow returns ULONG_MAX, which exceeds every max used here.
  return *end == '\0' && value <= max;
}

bool ParseSigned(const std::string& text, long min, long max, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 0);
  // An overflow yields LONG_MIN or LONG_MAX, which fall outside the ranges used.
  return *end == '\0' && value >= min && value <= max;
}

// "none", or entries CODE:REP:HOURS:MINUTES separated by commas (at most 15).
bool ParseErrors(const std::string& text, LiveModel& m) {
  if (text == "none") {
    m.errorCount = 0;
    return true;
  }
  // Entries are parsed into a temporary array, so a bad item leaves the model's list unchanged.
  ErrorEntry entries[kMaxErrorEntries];
  std::size_t count = 0;
  std::size_t start = 0;
  // Using <= lets a final item without a comma be read. A trailing comma or empty text yields an
  // empty item, which fails the whole value.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    unsigned code = 0, rep = 0, hours = 0, minutes = 0;
    char tail = 0;
    const std::string item = text.substr(start, end - start);
    // The extra %c catches trailing text, making sscanf return 5. A sixteenth entry also fails.
    if (count == kMaxErrorEntries ||
        std::sscanf(item.c_str(), "%u:%u:%u:%u%c", &code, &rep, &hours, &minutes, &tail) != 4 ||
        code > 65535 || rep > 255 || hours > 65535 || minutes > 255) {
      return false;
    }
    entries[count++] = {static_cast<std::uint16_t>(code), static_cast<std::uint8_t>(rep),
                        static_cast<std::uint16_t>(hours), static_cast<std::uint8_t>(minutes)};
    start = end + 1;
  }
  for (std::size_t i = 0; i < count; ++i) m.errors[i] = entries[i];
  m.errorCount = count;
  // The next live record starts again from the first entry.
  m.nextError = 0;
  return true;
}

std::string Hex(unsigned value) {
  char text[16];
  // At least four hex digits. For example, 0x40 prints as 0x0040.
  std::snprintf(text, sizeof(text), "0x%04X", value);
  return text;
}

}  // namespace

bool SetModelField(const std::string& field, const std::string& value, std::string& error) {
  LiveModel& m = Model();
  unsigned long u = 0;
  long s = 0;
  bool ok = true;
  if (field == "generation") {
    // Only 0 or 1 are accepted.
    ok = ParseUnsigned(value, 1, u);
    if (ok) m.generating = u != 0;
  } else if (field == "alarm" || field == "warning") {
    ok = ParseUnsigned(value, 0xFFFF, u);
    if (ok) (field == "alarm" ? m.alarmFlags : m.warningFlags) = static_cast<std::uint16_t>(u);
  } else if (field == "parallel" || field == "syncro-code" || field == "syncro-rx" ||
             field == "syncro-tx") {
    ok = ParseUnsigned(value, 0xFF, u);
    // The target is chosen even when parsing failed, but it is written only on success.
    std::uint8_t& target = field == "parallel"      ? m.parallelFlags
                           : field == "syncro-code" ? m.codeErrSyncro
                           : field == "syncro-rx"   ? m.syncroRxError
                                                    : m.syncroTxError;
    if (ok) target = static_cast<std::uint8_t>(u);
  } else if (field == "part-hours" || field == "tot-hours") {
    ok = ParseUnsigned(value, 0xFFFF, u);
    std::uint32_t& minutes = field == "part-hours" ? m.partMinutes : m.totalMinutes;
    // The minute remainder is kept. For example, 725 minutes (12:05) set to 3 hours become 185.
    if (ok) minutes = static_cast<std::uint32_t>(u * 60 + minutes % 60);
  } else if (field == "temperature1" || field == "temperature2") {
    ok = ParseSigned(value, -32768, 32767, s);  // 0.1 degree Celsius
    // Later updates move the value from here toward its target.
    if (ok) (field == "temperature1" ? m.temperature1 : m.temperature2) = static_cast<double>(s);
  } else if (field == "errors") {
    ok = ParseErrors(value, m);
  } else {
    error = "unknown field " + field;
    return false;
  }
  if (!ok) error = "bad value for " + field + ": " + value;
  return ok;
}

bool GetModelField(const std::string& field, std::string& value, std::string& error) {
  const LiveModel& m = Model();
  if (field == "generation") {
    value = std::to_string(m.generating ? 1 : 0);
  } else if (field == "alarm") {
    value = Hex(m.alarmFlags);
  } else if (field == "warning") {
    value = Hex(m.warningFlags);
  } else if (field == "parallel") {
    value = Hex(m.parallelFlags);
  } else if (field == "freq60") {
    value = std::to_string(m.freq60 ? 1 : 0);
  } else if (field == "errors") {
    // Only the number of entries is reported, not their contents.
    value = std::to_string(m.errorCount);
  } else if (field == "part-hours") {
    // Whole hours only.
    value = std::to_string(m.partMinutes / 60);
  } else if (field == "live-command") {
    // The seven bytes of the last valid ping, in decimal, separated by spaces.
    value = std::to_string(m.lastLiveCommand[0]);
    for (std::size_t i = 1; i < kLiveCommandSize; ++i) {
      value += ' ';
      value += std::to_string(m.lastLiveCommand[i]);
    }
  } else if (field == "forced") {
    // Mode and code of the last applied forced request, in decimal.
    value = std::to_string(m.lastForcedMode) + " " + std::to_string(m.lastForcedCode);
  } else {
    error = "unknown field " + field;
    return false;
  }
  return true;
}

}  // namespace sim
