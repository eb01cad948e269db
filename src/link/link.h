// The byte link to the controller: a serial port or the USB adapter, behind one small interface,
// so the frame code does not care which one is open.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/network_address.h"

// Not `link`: that would clash with the POSIX function link() that <unistd.h> declares (and
// that the standard headers pull in).
namespace devlink {

// Fixed settings of the two kinds of link.
inline constexpr int kSerialBaud = 19200;           // 8N1
inline constexpr int kUsbBaud = 312500;             // 8N2
inline constexpr int kLinkTimeoutMs = 500;          // read and write time-out of both links
inline constexpr std::size_t kSerialRxQueue = 512;  // receive queue of a serial port
inline constexpr const char* kUsbDescription = "USB LNK_210 Velkaris";

// The read and write time-out in force: kLinkTimeoutMs, unless a test of a failure path
// shortened it so as not to sleep through it in every case.
int LinkTimeoutMs();
void SetLinkTimeoutMsForTesting(int timeoutMs);  // kLinkTimeoutMs puts the program's value back

// How long one byte takes on the wire: a start bit, eight data bits and the stop bits.
constexpr std::chrono::nanoseconds ByteTime(int baud, int bitsPerByte) {
  return std::chrono::nanoseconds(std::chrono::seconds(bitsPerByte)) / baud;
}
inline constexpr std::chrono::nanoseconds kSerialByteTime = ByteTime(kSerialBaud, 10);  // 8N1
inline constexpr std::chrono::nanoseconds kUsbByteTime = ByteTime(kUsbBaud, 11);        // 8N2

class Link {
 public:
  virtual ~Link() = default;
  // Returns as soon as `count` bytes have arrived, or with fewer when the link's read time-out
  // expires; negative on a driver error (for example the device went away).
  virtual long read(std::uint8_t* data, std::size_t count) = 0;
  // Writes all bytes or fails; returns the count written, negative on error.
  virtual long write(const std::uint8_t* data, std::size_t count) = 0;
  virtual int flushInput() = 0;   // discards what is waiting to be read; negative on error
  virtual int flushOutput() = 0;  // discards what is waiting to be sent
};

// ---------------------------------------------------------------- serial ports

// The device behind "COMn" (n = 1..255): the symbolic link <projectDir>/ports/comN when it exists,
// otherwise the fixed mapping COM1-32 -> /dev/ttyS0-31, COM33-64 -> /dev/ttyUSB0-31,
// COM65-96 -> /dev/ttyACM0-31; "" when n has no device.
std::string SerialDevicePath(const std::string& projectDir, int n);
// n of a "COMn" name (1..255); 0 when the name does not begin with "COM", -1 when it does but
// names no COM port (COM0, COM256, a number too long for any integer, COM1x).
int ComNumber(const std::string& name);

// Whether a device can be opened now, and if not, what stands in the way.
enum class PortAccess {
  Free,
  Missing,  // no such device (or a serial port without hardware behind it)
  Denied,   // the device is there, but this user may not open it
  InUse,    // another program holds it
  Refused,  // the driver refused it, or it is no terminal
};

// Opens the device with the fixed settings (19200 8N1, 0.5 s time-outs), locked against other
// programs. nullptr when it does not exist, cannot be opened or is in use; then *why (when given)
// tells which. Reads wait for the bytes still missing by their wire time at `byteTime` a byte: a
// terminal standing in for a faster line (the USB adapter's, in tests) says so here.
std::unique_ptr<Link> OpenSerial(const std::string& devicePath,
                                 std::chrono::nanoseconds byteTime = kSerialByteTime,
                                 PortAccess* why = nullptr);

// Whether the device exists and could be opened and locked right now (it is closed again).
// Never waits on a missing device.
PortAccess ProbeSerialAccess(const std::string& devicePath);
bool ProbeSerial(const std::string& devicePath);

// ---------------------------------------------------------------- network links

// A refused or silent server is given up within this, name lookup included (at most
// kLinkTimeoutMs of it), so an open never holds the program for long.
inline constexpr int kNetworkOpenTimeoutMs = 2500;

// Connects to a serial device server. RFC 2217: the server's line is set as a serial port's
// (19200 8N1, no flow control) and purged, and the link is refused unless the server confirms
// every setting. Raw TCP: the connection as it is. nullptr on failure; when the server itself
// refused or did not answer the settings, `why` (when given) receives a sentence for the operator
// naming the link by `name`.
std::unique_ptr<Link> OpenNetwork(const NetworkAddress& address, const std::string& name,
                                  std::string* why);

// The group that owns the device file, whose members may open it ("dialout"); "" when unknown.
std::string DeviceGroup(const std::string& devicePath);

// ---------------------------------------------------------------- the USB adapter

// Access to the adapter: libftdi1 in the programs (usb_ftdi.h), a stand-in in tests (there is no
// USB hardware on the test machines).
class UsbDriver {
 public:
  virtual ~UsbDriver() = default;
  // Finds the device whose product string is `description`, opens it and applies 312500 baud,
  // 8N2, purged queues, 500 ms time-outs and a low latency timer. nullptr on any failure (a
  // device opened before the failure is closed again).
  virtual std::unique_ptr<Link> open(const std::string& description) = 0;
  // True when such a device is present and free (probe: open and close).
  virtual bool probe(const std::string& description) = 0;
  // The device file of an adapter that is present but that this user may not open (its product
  // string cannot be read then, so any such FTDI device counts); "" when there is none.
  virtual std::string deniedDevice() { return ""; }
};

// The group the adapter's udev rule gives its device to; its members may open it.
inline constexpr const char* kUsbGroup = "plugdev";

// The driver in force: the one a test installed, else the one the program installed at start-up
// (orvane-cli: libftdi1 itself; orvane-user: one that loads libftdi1 as a module when it is
// needed); with neither, no adapter is ever found.
UsbDriver& CurrentUsbDriver();
// Installs the program's driver (not owned).
void SetUsbDriver(UsbDriver* driver);
// Installs `driver` (not owned) over the program's; nullptr gives the program's back.
void SetUsbDriverForTesting(UsbDriver* driver);

// Whether a USB device of a vendor is plugged in, as sysfs lists the devices.
enum class UsbPresence { Present, Absent, Unknown };
inline constexpr const char* kSysBusFolder = "/sys/bus";
inline constexpr const char* kFtdiVendorId = "0403";  // as sysfs writes it: four hex digits
// Looks for `vendorId` in <busFolder>/usb/devices/*/idVendor. A bus folder without usb/ is a
// kernel without USB: Absent. Unknown when the folders cannot be read.
UsbPresence UsbVendorPresence(const std::string& busFolder, const std::string& vendorId);

}  // namespace devlink
