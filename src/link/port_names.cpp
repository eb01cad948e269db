// Which device a COM number names on this system.
#include <sys/stat.h>

#include "link/link.h"

namespace devlink {
namespace {

struct FixedRange {
  int firstCom;
  const char* devicePrefix;
};
// Stable across plugging: a kind of device always keeps its block of 32 numbers.
constexpr FixedRange kFixedRanges[] = {
    {1, "/dev/ttyS"},
    {33, "/dev/ttyUSB"},
    {65, "/dev/ttyACM"},
};
constexpr int kRangeSize = 32;
constexpr int kLastCom = 255;

}  // namespace

// Digit by digit, so that no number however long wraps round to a valid one.
int ComNumber(const std::string& name) {
  if (name.rfind("COM", 0) != 0) return 0;
  const std::string digits = name.substr(3);
  if (digits.empty() || digits.size() > 3) return -1;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kLastCom ? n : -1;
}

std::string SerialDevicePath(const std::string& projectDir, int n) {
  if (n < 1 || n > kLastCom) return "";
  if (!projectDir.empty()) {
    // The operator's own link wins even when it dangles: then COMn simply has no device.
    const std::string own = projectDir + "/ports/com" + std::to_string(n);
    struct stat st {};
    if (lstat(own.c_str(), &st) == 0) return own;
  }
  for (const FixedRange& range : kFixedRanges) {
    if (n >= range.firstCom && n < range.firstCom + kRangeSize) {
      return range.devicePrefix + std::to_string(n - range.firstCom);
    }
  }
  return "";
}

}  // namespace devlink
