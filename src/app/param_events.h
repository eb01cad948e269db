// The PARAM panel's events and its timer tick.
#pragma once

// The PARAM panel's part of a main-timer tick: dims the send and read buttons as the link, the
// running transfer and the configuration name allow, then pings.
bool ParTimer();
// Callback of every control of PARAM.
int DoPrmEvent(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
