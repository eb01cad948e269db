// MAIN's buttons that bring a panel to the front (Parameters, Live, Info) and quitting the program
// (Exit, closing the window, the end of the session), each asking first about unsaved changes.
#pragma once

int Param(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Live(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Info(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Exit(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int DlgGenericPanel(int panel, int event, void* callbackData, int eventData1, int eventData2);
int MainCallBack(int menuBar, int menuItem, int event, void* callbackData, int eventData1,
                 int eventData2);
