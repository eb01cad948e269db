// The busy flag and the event pumping that keeps the window alive during long operations.
#pragma once

#include <cstdint>

// True only while ProcessMyEvents dispatches pending user events from inside a long operation.
extern bool fBusy;

// Every callback that could start work asks this first and ignores its event while it is true.
bool CheckfBusy();
// force: dispatch everything now. Otherwise dispatch user events at most once per
// kEventPumpPeriod seconds and in between only repaint, at most once per kDrawPeriod seconds.
void ProcessMyEvents(bool force);
inline constexpr double kEventPumpPeriod = 1.0;
// The period in force: kEventPumpPeriod unless a test shortened it.
void SetEventPumpPeriodForTesting(double seconds);
// Twenty times a second: a bar that advances more often is not seen to, and each of its paints
// takes as long as a block of a fast transfer on the wire.
inline constexpr double kDrawPeriod = 0.05;
// Percent done on NSprogressBar (truncated), or hides it when total is 0.
void SetProgressBar(std::uint32_t done, std::uint32_t total);
// Shows the wait cursor for a long operation; returns the cursor to put back afterwards.
int ShowWaitCursor();
