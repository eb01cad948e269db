// LIVE is built late: after MAIN's first paint and the events pending by then, or when Live asks
// for it first, so that neither MAIN nor PARAM waits for a panel only the Live button shows.
#pragma once

// Builds LIVE unless it is built for the MAIN shown now: false when it cannot be.
bool EnsureLivePanel();
// A new MAIN is shown: its LIVE is still to be built.
void ForgetLivePanel();
