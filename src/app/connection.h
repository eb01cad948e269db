// Connecting, verifying the controller and supervising the link with the main timer.
#pragma once

#include <cstddef>
#include <string>

#include "device/controller_checks.h"

int CommOnOff(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int MainTimer(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);

// The connect sequence on a link named as OpenCommPortQuietly takes it, without any popup: true
// when the link is open to a controller this tool serves.
bool ConnectQuietly(const std::string& link);
