// A simulator with line-rate emulation and the program's link to it, for the benchmarks that
// compare an exchange with its wire time: COM7 at the serial rate, the USB adapter (a
// pseudo-terminal standing in for it) at the USB rate.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

// The reply the controller gives to each block-transfer frame the tool sent: an empty reply to
// the write header, a 2-byte acknowledgement to a block, the requested bytes to a read.
inline std::size_t ReplyBytes(const std::vector<std::uint8_t>& request) {
  constexpr std::size_t kFrameOverhead = 7;
  switch (request[3]) {
    case 0x05:
      return kFrameOverhead + 2;
    case 0x08:
      return kFrameOverhead + request[10];
    default:
      return kFrameOverhead;
  }
}

// Every byte on the wire in both directions for these frames of a block transfer.
inline std::size_t WireBytes(const std::vector<std::vector<std::uint8_t>>& frames) {
  std::size_t bytes = 0;
  for (const auto& frame : frames) bytes += frame.size() + ReplyBytes(frame);
  return bytes;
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
