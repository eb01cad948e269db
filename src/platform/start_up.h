// What a program's start-up needs of the platform beyond ui.h.
#pragma once

namespace ui {

// Checks every form of the resource without building it: each readable, and each control of each
// panel's list present once, of its kind, with a registered callback and an accessible name.
// A cheap read of the XML, so that a start-up can refuse a broken resource before it shows any
// window and build the larger panels later. 0, or negative after one line on standard error
// naming the form, the control and the fault (LoadPanel reports a refused form the same way).
int CheckPanelResource(const char* uirFile);

}  // namespace ui
