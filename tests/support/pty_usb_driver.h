// Stands in for the USB adapter's driver in tests and benchmarks (there is no USB hardware on
// the test machines): "the adapter" is a pseudo-terminal, usually the simulator's, opened and
// locked as the adapter would be, with purged queues. It counts the purges, so a test can see
// which queue the program emptied and when.
#pragma once

#include <memory>
#include <string>

#include "link/link.h"

namespace testing_support {

struct UsbPurges {
  int input = 0;
  int output = 0;
};

class PtyUsbDriver : public devlink::UsbDriver {
 public:
  // Installs itself as the program's USB driver; the adapter answers to `product`.
  explicit PtyUsbDriver(std::string ptyPath, std::string product = devlink::kUsbDescription);
  ~PtyUsbDriver() override;  // gives the program its own driver back
  PtyUsbDriver(const PtyUsbDriver&) = delete;
  PtyUsbDriver& operator=(const PtyUsbDriver&) = delete;

  std::unique_ptr<devlink::Link> open(const std::string& description) override;
  bool probe(const std::string& description) override;
  // The pseudo-terminal, when this user may not open it.
  std::string deniedDevice() override;

  // Purges asked of links opened since the last reset (not counting the purge at open).
  const UsbPurges& purges() const { return *purges_; }
  void resetPurges() { *purges_ = {}; }

 private:
  std::string ptyPath_;
  std::string product_;
  std::shared_ptr<UsbPurges> purges_ = std::make_shared<UsbPurges>();
};

}  // namespace testing_support
