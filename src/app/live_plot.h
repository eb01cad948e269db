// The curves of the live measurements: a window opened with CBplot on LIVE, fed with every live
// record the poll reads and shows.
#pragma once

#include <chrono>

struct LiveShown;

extern int hLivePlot;  // the plot window, 0 until it is first opened

// Callback of CBplot.
int Plot(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

bool IsPlotting();
void PlotLiveShown(const LiveShown& shown, std::chrono::system_clock::time_point when);
void DiscardLivePlot();
