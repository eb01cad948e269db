// The entry of the USB module (usb_module.h). Everything else in the module is hidden, so its
// copies of the link's code never stand in for the program's own.
#include "link/usb_module.h"

#include "link/usb_ftdi.h"

extern "C" [[gnu::visibility("default")]] devlink::UsbDriver* orvane_usb_driver() {
  return &devlink::FtdiUsbDriver();
}
