// Recording the live records to a spreadsheet file (comma-separated values): the TBrecord toggle
// on LIVE, one line per live record received and shown, until the operator stops it, the link
// closes or a write fails.
#pragma once

#include <chrono>

struct LiveShown;

// Callback of TBrecord.
int Record(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

bool IsRecording();
void RecordLiveShown(const LiveShown& shown, std::chrono::system_clock::time_point when);
// On every tick of the main timer: stops on a closed link or a failed write (the latter with a
// message), dims the toggle while the link is closed and shows the lines written.
void SuperviseRecording();
// Ends a recording; the lines handed in so far are written first.
void StopRecording();
