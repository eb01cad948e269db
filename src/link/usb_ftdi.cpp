// The USB adapter through libftdi1: found by its product string, 312500 baud 8N2.
#include "link/usb_ftdi.h"

#include <ftdi.h>
#include <libusb.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "link/deadline.h"

namespace devlink {
namespace {

// The chip holds back a short reply until its latency timer expires (16 ms by default); a low
// value lets every reply through at once.
constexpr unsigned char kUsbLatencyMs = 2;
constexpr int kProductStringSize = 128;

class FtdiLink final : public Link {
 public:
  explicit FtdiLink(ftdi_context* ftdi) : ftdi_(ftdi) {}
  ~FtdiLink() override {
    ftdi_usb_close(ftdi_);  // gives the device back to the kernel's serial driver
    ftdi_free(ftdi_);
  }
  FtdiLink(const FtdiLink&) = delete;
  FtdiLink& operator=(const FtdiLink&) = delete;

  // ftdi_read_data returns after about one latency period with whatever came, 0 when nothing
  // did, so the wait for `count` bytes is ours.
  long read(std::uint8_t* data, std::size_t count) override {
    const Deadline deadline(LinkTimeoutMs());
    std::size_t got = 0;
    while (got < count) {
      const int n = ftdi_read_data(ftdi_, data + got, static_cast<int>(count - got));
      if (n < 0) return -1;
      got += static_cast<std::size_t>(n);
      if (deadline.expired()) break;
    }
    return static_cast<long>(got);
  }
  long write(const std::uint8_t* data, std::size_t count) override {
    const int n = ftdi_write_data(ftdi_, data, static_cast<int>(count));
    return n < 0 ? -1 : n;
  }
  int flushInput() override { return ftdi_tciflush(ftdi_); }
  int flushOutput() override { return ftdi_tcoflush(ftdi_); }

 private:
  ftdi_context* ftdi_;
};

// Opens the first FTDI device whose product string is `description`. ftdi_usb_open_desc would
// give up as soon as any FTDI device on the bus cannot be accessed, so each device is asked on
// its own and one we may not read is skipped.
bool OpenByProduct(ftdi_context* ftdi, const std::string& description) {
  ftdi_device_list* devices = nullptr;
  bool opened = false;
  if (ftdi_usb_find_all(ftdi, &devices, 0, 0) > 0) {
    for (ftdi_device_list* d = devices; d != nullptr; d = d->next) {
      char product[kProductStringSize] = {};
      if (ftdi_usb_get_strings(ftdi, d->dev, nullptr, 0, product, sizeof product, nullptr, 0) != 0)
        continue;
      if (description != product) continue;
      // The kernel's tty for the adapter comes back when we close it.
      ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
      opened = ftdi_usb_open_dev(ftdi, d->dev) == 0;
      break;
    }
  }
  ftdi_list_free(&devices);
  return opened;
}

bool Configure(ftdi_context* ftdi) {
  if (ftdi_set_baudrate(ftdi, kUsbBaud) != 0) return false;
  if (ftdi_set_line_property(ftdi, BITS_8, STOP_BIT_2, NONE) != 0) return false;
  if (ftdi_tcioflush(ftdi) != 0) return false;
  ftdi->usb_read_timeout = LinkTimeoutMs();
  ftdi->usb_write_timeout = LinkTimeoutMs();
  return ftdi_set_latency_timer(ftdi, kUsbLatencyMs) == 0;
}

class FtdiDriver final : public UsbDriver {
 public:
  std::unique_ptr<Link> open(const std::string& description) override {
    ftdi_context* ftdi = ftdi_new();
    if (ftdi == nullptr) return nullptr;
    if (!OpenByProduct(ftdi, description)) {
      ftdi_free(ftdi);
      return nullptr;
    }
    auto opened = std::make_unique<FtdiLink>(ftdi);  // closes the device if Configure fails
    if (!Configure(ftdi)) return nullptr;
    return opened;
  }
  bool probe(const std::string& description) override { return open(description) != nullptr; }

  std::string deniedDevice() override {
    ftdi_context* ftdi = ftdi_new();
    if (ftdi == nullptr) return "";
    ftdi_device_list* devices = nullptr;
    std::string denied;
    if (ftdi_usb_find_all(ftdi, &devices, 0, 0) > 0) {
      for (ftdi_device_list* d = devices; d != nullptr && denied.empty(); d = d->next) {
        char path[64];
        std::snprintf(path, sizeof path, "/dev/bus/usb/%03u/%03u",
                      unsigned{libusb_get_bus_number(d->dev)},
                      unsigned{libusb_get_device_address(d->dev)});
        if (::access(path, R_OK | W_OK) != 0 && errno == EACCES) denied = path;
      }
    }
    ftdi_list_free(&devices);
    ftdi_free(ftdi);
    return denied;
  }
};

}  // namespace

UsbDriver& FtdiUsbDriver() {
  static FtdiDriver driver;
  return driver;
}

}  // namespace devlink
