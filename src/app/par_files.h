// Parameter files (*.prd): Load and Store.
#pragma once

#include <cstdint>

// 0 loaded or cancelled; 2, 3 signature; -1..-4 checksums of PARAM, CALIB, INFO, mask; -5 other.
int LoadPar(bool interactive);
// Chooses a file in Load's dialog and reads it into `image` (PARFILE_SIZE bytes) without loading
// it: 1 read and valid, 0 cancelled, otherwise one of LoadPar's codes for a bad file.
int ReadParFileToCompare(std::uint8_t* image);
// The message of a LoadPar or ReadParFileToCompare code for a bad file, under `title`.
void ShowParFileMessage(const char* title, int code);
// 1 written or cancelled, 0 failed.
int StorePar();

int Load(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Store(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
