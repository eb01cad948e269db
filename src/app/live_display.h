// Showing the live records on the LIVE panel.
#pragma once

#include <cstdint>

extern double vDcBusFilt;
extern bool fLiveRefresh;  // the next LIVE tick is a refresh step

void ScatterLivPanel();

// Whether the values shown were measured. Cleared records show zeros that no controller sent:
// they are drawn dimmed, under a line that says why, so that 0 V is not read as a measurement.
enum class LiveDataState { Heard, LinkClosed, NotAnswering };
void ShowLiveDataState(LiveDataState state);
