#include "app/event_pump.h"

#include "app/panel_handles.h"
#include "platform/ui.h"
#include "screen.h"

bool fBusy = false;

namespace {

// Seconds clock at the last full dispatch of a non-forced pump, or at the start of the running
// transfer when that came later; 0.0 before the first one.
double lastDispatchTime = 0.0;
double eventPumpPeriod = kEventPumpPeriod;

// Seconds clock at the last drawing done by a non-forced pump, or kNeverDrawn when the next
// one must draw however soon after the last.
constexpr double kNeverDrawn = -kDrawPeriod;
double lastDrawTime = kNeverDrawn;

// fBusy marks exactly the nested dispatch, so callbacks reached from here ignore their events
// instead of starting a second operation in the middle of this one.
void DispatchPendingEvents() {
  fBusy = true;
  platform::ProcessSystemEvents();
  fBusy = false;
}

}  // namespace

void SetEventPumpPeriodForTesting(double seconds) {
  eventPumpPeriod = seconds;
}

bool CheckfBusy() {
  return fBusy;
}

void ProcessMyEvents(bool force) {
  if (force) {
    DispatchPendingEvents();
    return;
  }
  if (platform::Timer() - lastDispatchTime >= eventPumpPeriod) {
    DispatchPendingEvents();
    // Read again: the dispatch itself may have taken a while.
    lastDispatchTime = platform::Timer();
  } else if (platform::Timer() - lastDrawTime >= kDrawPeriod) {
    // In between, what is pending waits for the next turn: drawn more often, a progress bar
    // would cost a fast transfer more than its blocks take on the wire.
    platform::ProcessDrawEvents();
    lastDrawTime = platform::Timer();
  }
}

void SetProgressBar(std::uint32_t done, std::uint32_t total) {
  if (total == 0) {
    platform::SetCtrlAttribute(hMainPanel, MainCtl::NSprogressBar, platform::ATTR_VISIBLE, 0);
    ProcessMyEvents(true);
    return;
  }
  if (done == 0) {
    // The pump's second counts from the start of a transfer, not from the dispatch before it
    // (which may be minutes old): a transfer shorter than a second then runs through without
    // stopping for a full dispatch, and a longer one still lets the operator in once a second.
    // And the bar is first drawn one draw period into a transfer, which is too soon for the eye
    // to miss, so a shorter transfer spends nothing on drawing but its end.
    const double start = platform::Timer();
    lastDispatchTime = start;
    lastDrawTime = start;
  }
  // The last percentage is drawn at once: the bar never stops short of the end.
  if (done >= total) lastDrawTime = kNeverDrawn;
  // 64-bit so that done * 100 cannot wrap; the integer division truncates, never rounds up.
  const auto percent = static_cast<int>(std::uint64_t{done} * 100 / total);
  platform::SetCtrlVal(hMainPanel, MainCtl::NSprogressBar, percent);
  platform::SetCtrlAttribute(hMainPanel, MainCtl::NSprogressBar, platform::ATTR_VISIBLE, 1);
  ProcessMyEvents(false);
}

int ShowWaitCursor() {
  int cursor = platform::VAL_DEFAULT_CURSOR;
  platform::GetMouseCursor(&cursor);
  platform::SetMouseCursor(platform::VAL_HOUR_GLASS_CURSOR);
  return cursor;
}
