// The binding between the records and the PARAM panel, driven by the descriptor table.
#pragma once

#include <cstdint>

bool InitParPanel(int parent);
bool ReadDefBkgColor();
bool InitByPassColor();
void SetVisibleControl();
bool SetByPassColor(std::uint8_t bypassed, int control, std::uint8_t count, std::uint8_t kind);
bool FormatParPanel();
bool ScatterParPanel();
// Reads the panel into the records, works out the checksums and shows the records again: false
// when a field could not be read or shown.
bool GatherParPanel();
bool GatherAllPanels();
bool ScatterAllPanels();
