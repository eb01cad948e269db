// The link chosen in RINGport: the list of links that can be opened, and opening and closing the
// chosen one.
#pragma once

#include <string>

#include "app/network_links.h"
#include "device/open_link.h"

// Rebuilds RINGport: "V_CAN" (-1) when the adapter is present and free, then every COMn that can
// be opened, then the remembered network links and "Network link..."; selects the chosen network
// link, else InitData.comPort.
void InitPortList();
// Opens the link chosen in RINGport; on failure the popup "Open Communication" / "Can't
// connect..." and comPort 0, or for a network link whose server refused the line settings a
// message titled "Connection" (comPort is left as it is: it holds local links only).
void OpenCommPort();
// Opens a link by its name ("COM7", "V_CAN", "rfc2217://HOST:PORT", ...) without a popup or a
// change to the settings; false when it cannot be opened.
bool OpenCommPortQuietly(const std::string& name);
// The name of the link opened last, to open it again.
const std::string& LastOpenedLink();
void CloseCommPort();

// Callbacks of RINGport and CBrescan: both only while the link is closed.
int SetComPort(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int Rescan(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
