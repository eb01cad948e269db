// The service history's store, from the module that holds it (history/history_store_module.h),
// loaded the first time the history is written or opened.
#pragma once

#include <memory>
#include <string>

#include "history/history_store.h"

// Texts of the message titled "History" when the module cannot be loaded.
inline constexpr const char* HISTORY_NOT_KEPT_TEXT =
    "The service history cannot be kept: its module could not be loaded. Reads, sends and "
    "parameter files work as always.";
inline constexpr const char* HISTORY_NOT_SHOWN_TEXT =
    "The service history cannot be shown: its module could not be loaded.";

// The recorder's opener in the panel tool (history_recorder.h): the module's Store::Open, or
// nullptr with why the module cannot be loaded. Tells the operator nothing, so that it may run
// under the recorder's lock and on any thread.
std::unique_ptr<history::Store> OpenStoreFromModule(const std::string& path, std::string* error,
                                                    int version);

// Whether the module is there; otherwise the operator is told `text`, with why.
bool HistoryModuleOrTell(const char* text);
