#include "app/late_live_panel.h"

#include "app/live_poll.h"
#include "app/panel_handles.h"

namespace {

bool liveBuilt = false;  // LIVE built for the MAIN shown now

}  // namespace

bool EnsureLivePanel() {
  if (!liveBuilt) liveBuilt = InitLivPanel(hMainPanel);
  return liveBuilt;
}

void ForgetLivePanel() {
  liveBuilt = false;
}
