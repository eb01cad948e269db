// Which USB driver is in force: the programs install theirs at start-up, tests theirs over it.
#include "link/link.h"

namespace devlink {
namespace {

// Before a program installed its driver there is no adapter to find.
class NoUsbDriver final : public UsbDriver {
 public:
  std::unique_ptr<Link> open(const std::string&) override { return nullptr; }
  bool probe(const std::string&) override { return false; }
};

NoUsbDriver noDriver;
UsbDriver* programDriver = nullptr;
UsbDriver* testDriver = nullptr;

}  // namespace

UsbDriver& CurrentUsbDriver() {
  if (testDriver != nullptr) return *testDriver;
  return programDriver != nullptr ? *programDriver : noDriver;
}

void SetUsbDriver(UsbDriver* driver) {
  programDriver = driver;
}

void SetUsbDriverForTesting(UsbDriver* driver) {
  testDriver = driver;
}

}  // namespace devlink
