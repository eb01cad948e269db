// Showing the live records on the LIVE panel.
#pragma once

#include <cstdint>

extern double vDcBusFilt;
extern std::uint8_t errListCount;

void ScatterLivPanel();
