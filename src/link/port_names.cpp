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
