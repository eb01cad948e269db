// Showing the live records on the LIVE panel.
#pragma once

#include <cstdint>

extern double vDcBusFilt;
extern bool fLiveRefresh;  // the next LIVE tick is a refresh step

void ScatterLivPanel();
