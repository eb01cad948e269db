// The link chosen in RINGport: the list of links that can be opened, and opening and closing the
// chosen one.
#pragma once

#include "device/open_link.h"

// Rebuilds RINGport: "V_CAN" (-1) when the adapter is present and free, then every COMn that can
// be opened; selects InitData.comPort.
void InitPortList();
// Opens the link chosen in RINGport; on failure the popup "Open Communication" / "Can't
// connect..." and comPort 0.
void OpenCommPort();
// Opens the link of a RINGport value (-1 the USB adapter, n COMn) without a popup or a change to
// the settings; false when it cannot be opened.
bool OpenCommPortQuietly(int value);
void CloseCommPort();

// Callbacks of RINGport and CBrescan: both only while the link is closed.
int SetComPort(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int Rescan(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
