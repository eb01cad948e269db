// Connecting, verifying the controller and supervising the link with the main timer.
#pragma once

#include <cstddef>

#include "device/controller_checks.h"

extern bool fLiveRefresh;  // the next LIVE tick is a refresh step

int CommOnOff(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int MainTimer(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);

// The connect sequence on the link of a RINGport value, without any popup: true when the link is
// open to a controller this tool serves.
bool ConnectQuietly(int portValue);

// The keep-alive exchange; skipped (true) while the link is closed or a transfer is under way.
bool Ping();
// The version text the controller gave at the last connect.
const char* ControllerVersionText();
