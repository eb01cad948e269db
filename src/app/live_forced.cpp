// The forced-function buttons arm a request that the next live request carries; the one-shot
// output test has no output to select in this tool and never starts.
#include "app/live_forced.h"

#include <cstdint>

#include "app/com_port.h"
#include "app/event_pump.h"
#include "core/identity.h"
#include "core/live_records.h"
#include "core/popup_texts.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kOneShotTitle = "One-Shot Output Test";
constexpr const char* kCommErrorText = "COMM error...";

struct ForcedFunction {
  int control;
  std::uint8_t mode;
  std::uint16_t code;
  bool resetsErrList;
};

constexpr ForcedFunction kForcedFunctions[] = {
    {LiveCtl::CBrstSystem, 1, 10, false},     {LiveCtl::CBrstAlarm, 1, 0, false},
    {LiveCtl::CBrstLife, 1, 1, false},        {LiveCtl::CBrstErrorList, 1, 2, true},
    {LiveCtl::CBrstGeneration, 1, 11, false}, {LiveCtl::CBcalAnalog, 2, 0, false},
};

}  // namespace

int SetForcedFunction(int, int control, int event, void*, int, int) {
  if (CheckfBusy() || event != platform::EVENT_COMMIT) return 0;
  ForcedRequest = {};  // a control outside the table withdraws the request
  for (const ForcedFunction& f : kForcedFunctions) {
    if (f.control != control) continue;
    ForcedRequest = {f.mode, f.code};
    if (f.resetsErrList) errListReset = 1;
  }
  return 0;
}

int TestOneShotOutput(int, int, int event, void*, int, int) {
  if (CheckfBusy() || event != platform::EVENT_COMMIT) return 0;
  platform::MessagePopup(kOneShotTitle, fCommOpen ? GENERIC_ERROR_TEXT : kCommErrorText);
  return 0;
}
