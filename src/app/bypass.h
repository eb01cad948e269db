// The bypass mask, the PARAM panel's events and the check for unsaved changes.
#pragma once

#include <cstdint>

bool ToggleByPass(int control);
bool CheckByPass(std::uint16_t area);
bool ActiveByPass(std::uint16_t area);
void DeleteByPass();
bool ParDataChanged();
bool ByPassChanged();
bool DiscardNewData();
bool ParTimer();
int DoPrmEvent(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
