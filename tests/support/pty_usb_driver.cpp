#include "pty_usb_driver.h"

#include <utility>

namespace testing_support {
namespace {

// The pseudo-terminal behind the adapter's interface, counting what the program purges. The
// counters outlive a driver that is gone before its link.
class CountingLink final : public devlink::Link {
 public:
  CountingLink(std::unique_ptr<devlink::Link> inner, std::shared_ptr<UsbPurges> purges)
      : inner_(std::move(inner)), purges_(std::move(purges)) {}

  long read(std::uint8_t* data, std::size_t count) override { return inner_->read(data, count); }
  long write(const std::uint8_t* data, std::size_t count) override {
    return inner_->write(data, count);
  }
  int flushInput() override {
    ++purges_->input;
    return inner_->flushInput();
  }
  int flushOutput() override {
    ++purges_->output;
    return inner_->flushOutput();
  }

 private:
  std::unique_ptr<devlink::Link> inner_;
  std::shared_ptr<UsbPurges> purges_;
};

}  // namespace

PtyUsbDriver::PtyUsbDriver(std::string ptyPath, std::string product)
    : ptyPath_(std::move(ptyPath)), product_(std::move(product)) {
  devlink::SetUsbDriverForTesting(this);
}

PtyUsbDriver::~PtyUsbDriver() {
  devlink::SetUsbDriverForTesting(nullptr);
}

std::unique_ptr<devlink::Link> PtyUsbDriver::open(const std::string& description) {
  if (description != product_) return nullptr;
  // Opened like the adapter: exclusively, with both queues purged, read at the adapter's pace.
  std::unique_ptr<devlink::Link> pty = devlink::OpenSerial(ptyPath_, devlink::kUsbByteTime);
  if (pty == nullptr) return nullptr;
  return std::make_unique<CountingLink>(std::move(pty), purges_);
}

bool PtyUsbDriver::probe(const std::string& description) {
  return description == product_ && devlink::ProbeSerial(ptyPath_);
}

std::string PtyUsbDriver::deniedDevice() {
  return devlink::ProbeSerialAccess(ptyPath_) == devlink::PortAccess::Denied ? ptyPath_ : "";
}

}  // namespace testing_support
