// Forced functions, the one-shot output test.
#pragma once

int SetForcedFunction(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int TestOneShotOutput(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
