// The service history as orvane-cli writes it: one entry per read, send and diff of a unit,
// written after the link is closed. A history that cannot be written is told once on standard
// error and never changes a command's exit status.
#pragma once

#include <cstdint>
#include <string>

#include "history/history_entry.h"

// The history file beside dati/, as for orvane-user.
void InstallHistory();

// An entry for the unit ConnectUnit verified last; `areas` lists the areas to keep (bit 1 PARAM,
// 2 CALIB, 3 INFO, as 1 << area), with the bypass mask when `withMask`. `dataSetName` is the
// configuration name that travelled with PARAM, "" when none did.
history::Entry UnitEntry(const char* action, bool done, const std::string& failureText,
                         const std::string& cause, unsigned areas, bool withMask,
                         const std::string& dataSetName);
// The configuration name of the PARAM area this thread read last, as the panel shows it after a
// read.
std::string DataSetNameRead();
inline constexpr unsigned ALL_AREAS = 1u << 1 | 1u << 2 | 1u << 3;
