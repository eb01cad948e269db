// What the History window does with the entries the operator chose: the panel's Load and Store
// flows for an entry instead of a file, and the compare window, read-only, for two entries.
#pragma once

#include <cstdint>
#include <string>

#include "history/history_entry.h"

// An entry's time as the window shows it, local: "2026-12-16 10:42:07".
std::string HistoryTime(std::int64_t timeMs);
// The configuration name of an entry loaded into the panel: "History 2026-12-16 10:42 read",
// the time local.
std::string HistoryConfigName(const history::Entry& entry);

// As Load does with a file: the records take the entry's PARAM, and its CALIB, INFO and mask
// where it holds them, the reference copies follow and the configuration name says which entry.
// Load's message when the entry holds no sound PARAM or the panel cannot show it.
void LoadEntryIntoPanel(const history::Entry& entry);
// As Store writes the records once the entry was loaded into the panel, through Store's dialog,
// leaving the records, the remembered file and the configuration name as they were. Store's
// message when nothing was written but the dialog was not cancelled.
void SaveEntryAsParFile(const history::Entry& entry);
// The two entries' parameter sets, `older` as the first, in the compare window, read-only.
void CompareEntries(const history::Entry& older, const history::Entry& newer);
