// Live polling: the identification record, the live data record, the live switches.
#pragma once

bool InitLivPanel(int parent);
bool LivTimer(bool refresh);
bool ReadInfoData();
