// A simulator with line-rate emulation and the program's link to it, for the benchmarks that
// compare an exchange with its wire time: COM7 at the serial rate, the USB adapter (a
// pseudo-terminal standing in for it) at the USB rate.
#pragma once

#include <memory>
#include <string>

#include "app/com_port.h"
#include "app/settings.h"
#include "project_dir.h"
#include "pty_usb_driver.h"
#include "sim_process.h"

namespace bench_support {

inline constexpr int kSerialBaud = 19200;
inline constexpr int kUsbBaud = 312500;

// 10 bits a byte on the serial port (8N1), 11 on the USB adapter (8N2).
inline double WireSeconds(std::size_t bytes, int baud) {
  const double bitsPerByte = baud == kUsbBaud ? 11 : 10;
  return static_cast<double>(bytes) * bitsPerByte / baud;
}

struct WireSession {
  static constexpr int kComPort = 7;
  static constexpr int kUsbComPort = -1;

  WireSession(const testing_support::ProjectDir& dir, int baud)
      : sim({"--baud", std::to_string(baud)}) {
    if (baud == kUsbBaud) {
      usb = std::make_unique<testing_support::PtyUsbDriver>(sim.ptyPath());
      InitData.comPort = kUsbComPort;
    } else {
      dir.linkPort(kComPort, sim.ptyPath());
      InitData.comPort = kComPort;
    }
    InitPortList();
    OpenCommPort();
  }
  ~WireSession() { CloseCommPort(); }

  testing_support::SimProcess sim;
  std::unique_ptr<testing_support::PtyUsbDriver> usb;
};

}  // namespace bench_support
