// The panel tool's entries in the service history: each read, send and compare of the PARAM
// panel, written after the flow's last frame and its message. A history that cannot be written
// is told once, in a message titled "History".
#pragma once

#include <cstdint>

#include "core/unit_records.h"
#include "device/send_flow.h"

// The history beside dati/; a password in the historyServer setting is removed from the
// settings and the operator told why.
void InstallServiceHistory();

void RecordRead(std::uint16_t area, bool done, const char* cause);
// `secured`: the first phase let the send go on; `fromBackup`: bakParam/bakCalib then hold what
// the controller had.
void RecordSend(std::uint16_t area, bool secured, bool fromBackup, device::SendOutcome outcome);
// The controller's PARAM and CALIB as Compare read them into its own records, or the failure.
void RecordCompare(const char* failureText, const UnitRecords& controller);
