// Parameter files (*.prd): Load and Store.
#pragma once

#include <cstdint>

// 0 loaded or cancelled; 2, 3 signature; -1..-4 checksums of PARAM, CALIB, INFO, mask; -5 other.
int LoadPar(bool interactive);
// 1 written or cancelled, 0 failed.
int StorePar();

int Load(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Store(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
