// The per-user settings file of the tool's own features (orvane-user.ini beside velkaris.ini):
// auto reconnect, the history server, the network links.
#pragma once

#include "core/user_settings.h"

extern UserSettings userSettings;

// A missing or unreadable file gives the defaults. Shows TBautoReconnect.
void ReadUserSettings();
void WriteUserSettings();
