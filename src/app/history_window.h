// MAIN's "History..." window: the units of the service history and their timelines, read from
// the history beside dati/; two entries compared, one loaded into the panel or saved as a
// parameter file, a visit to the unit printed as a service report.
#pragma once

// Callback of CBhistory: opens the window, or brings it to the front with what the history
// holds now.
int History(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// An open History window shows the entry just recorded.
void ShowNewHistoryEntries();
// The window goes with the program.
void CloseHistory();
