#include "history/history_entry.h"

#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace history {

namespace {

// 16 random bytes from the kernel; the standard library's device stands in should the call fail
// (a kernel without getrandom), as entry ids must stay unique across a team's machines.
void RandomBytes(std::uint8_t (&bytes)[16]) {
  if (getrandom(bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes)) return;
  std::random_device device;
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(device());
}

std::string TimeText(std::int64_t timeMs, bool utc) {
  const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
  std::tm parts{};
  if (utc) {
    gmtime_r(&seconds, &parts);
  } else {
    localtime_r(&seconds, &parts);
  }
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  std::snprintf(text + n, sizeof text - n, ".%03d%s", static_cast<int>(timeMs % 1000),
                utc ? "Z" : "");
  return text;
}

}  // namespace

std::string NewEntryId() {
  std::uint8_t b[16];
  RandomBytes(b);
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4: random
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string HostName() {
  char name[256] = "";
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

// The reentrant lookup: orvane-cli records from one thread per unit.
std::string UserName() {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_name != nullptr)
    return found->pw_name;
  return "";
}

std::string UtcText(std::int64_t timeMs) {
  return TimeText(timeMs, true);
}

std::string LocalText(std::int64_t timeMs) {
  return TimeText(timeMs, false);
}

}  // namespace history
