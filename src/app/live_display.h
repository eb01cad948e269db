// Showing the live records on the LIVE panel.
#pragma once

#include <cstdint>

extern double vDcBusFilt;

void ScatterLivPanel();
