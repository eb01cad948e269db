// Port discovery and the open link.
#pragma once

#include "link/link.h"

extern bool fCommOpen;  // a link is open
extern bool fUsbLink;   // the open (or last opened) link is the USB adapter

// Rebuilds RINGport: "V_CAN" (-1) when the adapter is present and free, then every COMn that can
// be opened; selects InitData.comPort.
void InitPortList();
// Opens the link chosen in RINGport; on failure the popup "Open Communication" / "Can't
// connect..." and comPort 0.
void OpenCommPort();
void CloseCommPort();
void PurgeRxBuffer();
void PurgeTxBuffer();

// The open link, or nullptr.
devlink::Link* CurrentLink();
