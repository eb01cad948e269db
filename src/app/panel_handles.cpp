/*
 * Storage for the panel handles, each -1 until its panel loads.
 */
#include "app/panel_handles.h"

int hMainPanel = -1;
int hParamPanel = -1;
int hLivePanel = -1;
int hCurrPanel = -1;
