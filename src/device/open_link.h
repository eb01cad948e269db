// The one open link to the controller, and the links that can be opened by their names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/link.h"

// The open link and its state belong to the thread that opened it: one link per thread.
extern thread_local bool fCommOpen;  // a link is open
extern thread_local bool fUsbLink;   // the open (or last opened) link is the USB adapter

namespace device {

// The adapter's name in the list of links, and its value there; COMn has the value n.
inline constexpr const char* kUsbLabel = "V_CAN";
inline constexpr int kUsbLinkValue = -1;

struct PortChoice {
  std::string label;
  int value;
};

// The links that can be opened now: the adapter when present and free, then every COMn (1..255)
// whose device exists and is not in use.
std::vector<PortChoice> AvailablePorts(const std::string& projectDir);

// Opens the link an operator names: "V_CAN" or "usb" the adapter, "COMn" the device of COMn,
// "rfc2217://HOST:PORT" or "tcp://HOST:PORT" a serial device server on the network, and any other
// path with a '/' that device itself. nullptr when the name is unknown or the link cannot be
// opened (missing, in use by another program, refused by the driver or the server); *usb tells
// which kind. When a server refused or did not answer the line settings, `why` (when given)
// says so in a sentence for the operator; otherwise it is left empty.
std::unique_ptr<devlink::Link> OpenNamedLink(const std::string& projectDir, const std::string& name,
                                             bool* usb, std::string* why = nullptr);

// Makes `link` the open link (a null link leaves it closed).
void AdoptLink(std::unique_ptr<devlink::Link> link, bool usb);
void CloseLink();
// The open link, or nullptr.
devlink::Link* CurrentLink();

}  // namespace device

void PurgeRxBuffer();
void PurgeTxBuffer();
