// MAIN and the services every panel's code uses: the configuration name shown on MAIN and
// scrolling a control into view.
#pragma once

#include <cstddef>

#include "app/panel_handles.h"

// Loads MAIN as a top-level panel and checks the rest of the panel resource; false, with no
// panel, after the line on standard error that says what is wrong.
bool LoadMainPanel();

// The configuration name shown in TMparName (at most 255 characters).
void ShowConfigName(const char* name);
// Copies TMparName into `name` (at most size - 1 characters and a terminator).
void GetConfigName(char* name, std::size_t size = 256);

// Scrolls `panel` so that `control` is entirely visible; false when a toolkit call failed.
bool ScrollToShowCtrl(int panel, int control);
