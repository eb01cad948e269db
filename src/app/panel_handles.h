// Handles of the three panels and of the one in front: -1 until loaded.
#pragma once

extern int hMainPanel;
extern int hParamPanel;  // set by InitParPanel
extern int hLivePanel;   // set by InitLivPanel
// The panel in front: hMainPanel, hParamPanel or hLivePanel.
extern int hCurrPanel;
