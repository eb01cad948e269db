// Opening the link again by itself after the supervision closed it (failed ticks): the
// TBautoReconnect check box on MAIN, off by default, kept in the per-user settings file. While
// it is on, a link the supervision closed is tried once a second with the whole connect
// sequence, silently, until it opens or the operator takes the link in hand.
#pragma once

#include "app/user_settings_file.h"

inline constexpr double kReconnectPeriod = 1.0;  // seconds between two attempts
// The period in force: kReconnectPeriod unless a test shortened it.
void SetReconnectPeriodForTesting(double seconds);

// Callback of TBautoReconnect.
int AutoReconnect(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);

// The supervision has just closed the link.
void ArmReconnect();
// The operator's own use of the link toggle ends the attempts.
void CancelReconnect();
bool ReconnectPending();
// On every tick of the main timer: one attempt when one is due.
void SuperviseReconnect();
