// The windows around panels: a top-level panel is a window; a child panel is a view inside its
// parent's window, beside the parent's own controls, and only one child is shown at a time.
#pragma once

#include "platform/loaded_panels.h"

namespace platform::detail {

void BuildFrame(Panel& panel, Panel* parent);
// Makes the visible height of a panel's view `height` pixels (resizing its window).
int SetViewHeight(Panel& panel, int height);
// Closes a top-level panel's window (and with it its children) and forgets the panel.
void DiscardPanel(int handle);
// Closes every window and forgets every panel.
void DiscardAllPanels();

}  // namespace platform::detail
