// Connecting, verifying the controller and supervising the link with the main timer.
#pragma once

#include <cstddef>

extern bool fLiveRefresh;    // the next LIVE tick is a refresh step
extern bool pingShortForm;   // Ping expects the 62-byte reply

int CommOnOff(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int MainTimer(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);

// Writes "SW %04u par. %c rev. %c%c" into `text` (>= 24 bytes); true for the controller this
// tool serves.
bool CheckRevision(char* text);
bool ReadFirmwareVersion();
bool Ping();
// The controller's data-set name into `name` (never more than size - 1 characters and a
// terminator); `which` must be 0.
bool GetDataName(char* name, std::size_t size, unsigned char which);
