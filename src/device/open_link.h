// The one open link to the controller, and the links that can be opened by their names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/unit_link.h"
#include "link/link.h"

// The panel tool's link (ProgramLink) is open, and whether it is (or was last) the USB adapter.
extern bool& fCommOpen;
extern bool& fUsbLink;

namespace device {

// The adapter's name in the list of links, and its value there; COMn has the value n.
inline constexpr const char* kUsbLabel = "V_CAN";
inline constexpr int kUsbLinkValue = -1;

struct PortChoice {
  std::string label;
  int value;
};

// A serial port that is there but that this user may not open, and the group whose members may
// ("" when no group may).
struct DeniedPort {
  std::string label;
  std::string device;
  std::string group;
};

struct PortSurvey {
  std::vector<PortChoice> available;
  std::vector<DeniedPort> denied;
};

// The links that can be opened now: the adapter when present and free, then every COMn (1..255)
// whose device exists and is not in use; and the ports this user may not open.
PortSurvey SurveyPorts(const std::string& projectDir);
std::vector<PortChoice> AvailablePorts(const std::string& projectDir);

// What the user can do about a port denied to him, in a few words ("join the group dialout:
// sudo adduser $USER dialout, then log in again").
std::string AccessAdvice(const std::string& group);

// Opens the link an operator names: "V_CAN" or "usb" the adapter, "COMn" the device of COMn,
// "rfc2217://HOST:PORT" or "tcp://HOST:PORT" a serial device server on the network, and any other
// path with a '/' that device itself. nullptr when the name is unknown or the link cannot be
// opened (missing, in use by another program, refused by the driver, the server or this user's
// rights); *usb tells which kind, *why (when given) why a serial port could not be opened. When a
// server refused or did not answer the line settings, `refusal` (when given) says so in a
// sentence for the operator; otherwise it is left empty.
std::unique_ptr<devlink::Link> OpenNamedLink(const std::string& projectDir, const std::string& name,
                                             bool* usb, devlink::PortAccess* why = nullptr,
                                             std::string* refusal = nullptr);
// Why the named link could not be opened, in words the operator can act on ("permission denied
// (join the group dialout: ...)", "in use by another program", "no such device").
std::string OpenFailureText(const std::string& projectDir, const std::string& name, bool usb,
                            devlink::PortAccess why);
// The device a serial link name stands for ("COM7", or a path); "" when it names none (a
// network link, an unknown COM number).
std::string SerialDeviceOf(const std::string& projectDir, const std::string& name);

// Makes `link` the unit's open link (a null link leaves it closed).
void AdoptLink(UnitLink& unit, std::unique_ptr<devlink::Link> link, bool usb);
void CloseLink(UnitLink& unit);
void PurgeRxBuffer(UnitLink& unit);
void PurgeTxBuffer(UnitLink& unit);

// The same on the panel tool's link.
void AdoptLink(std::unique_ptr<devlink::Link> link, bool usb);
void CloseLink();
devlink::Link* CurrentLink();  // the open link, or nullptr

}  // namespace device

void PurgeRxBuffer();
void PurgeTxBuffer();
