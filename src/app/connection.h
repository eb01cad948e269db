// The link toggle on MAIN and the main timer that supervises the link: the panel in front polled,
// a link that keeps failing closed (and, when asked, opened again), the link state shown.
#pragma once

int CommOnOff(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int MainTimer(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
