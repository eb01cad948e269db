// The USB adapter's driver on libftdi1, the only code on libftdi1, libusb and libudev. orvane-cli
// links it and installs it at start-up; orvane-user reaches it through the USB module
// (usb_module.h), so that a machine without the adapter never maps those libraries.
#pragma once

#include "link/link.h"

namespace devlink {

UsbDriver& FtdiUsbDriver();

}  // namespace devlink
