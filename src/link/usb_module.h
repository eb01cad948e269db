// The USB adapter's driver as a module (liborvane-usb.so): libftdi1 with libusb and libudev
// behind it, which the panel tool loads only when an adapter may be plugged in. This is what the
// tool and the module know of each other.
#pragma once

#include "link/link.h"

namespace devlink {

// The module's file name without the platform's prefix and suffix, and its one exported
// function, which returns the module's driver (usb_ftdi.h).
inline constexpr const char* USB_MODULE = "orvane-usb";
inline constexpr const char* USB_MODULE_ENTRY = "orvane_usb_driver";

}  // namespace devlink
