// Parameter files (*.prd): Load and Store.
#pragma once

#include <cstddef>
#include <cstdint>

// 0 loaded or cancelled; 2, 3 signature; -1..-4 checksums of PARAM, CALIB, INFO, mask; -5 other.
int LoadPar(bool interactive);
// LoadPar of the file at `path`, chosen elsewhere than in Load's dialog (on the command line):
// the same checks, codes and effects.
int LoadParFile(const char* path);
// What Load shows after LoadPar returned `code` and, on 0, the panel was redrawn (`shown`):
// nothing when both went well, otherwise the message under "Load".
void ShowLoadOutcome(int code, bool shown);
// Chooses a file in Load's dialog and reads it into `image` (PARFILE_SIZE bytes) without loading
// it: 1 read and valid, 0 cancelled, otherwise one of LoadPar's codes for a bad file.
int ReadParFileToCompare(std::uint8_t* image);
// The message of a LoadPar or ReadParFileToCompare code for a bad file, under `title`.
void ShowParFileMessage(const char* title, int code);
// Store's dialog, proposing `proposal` (a name, never a path) in the folder of the last file:
// 1 a path was chosen (its extension made "prd"), 0 cancelled, -1 the dialog failed. `path`
// holds `size` bytes, kept from the dialog for the extension.
int ChooseParFileToStore(const char* proposal, char* path, std::size_t size);
// 1 written or cancelled, 0 failed.
int StorePar();

int Load(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Store(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
