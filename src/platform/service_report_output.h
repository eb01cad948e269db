// What the service report needs of the platform: the visit's time range asked of the operator,
// and the report's page printed as a PDF file.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Asks for a time range in local time, both ends included, `fromMs` and `toMs` (UTC
// milliseconds) shown first; `heading` says whose entries. 1 with the chosen range, 0 when
// cancelled. OK stays off while the range ends before it begins.
int TimeRangeDialog(const std::string& heading, std::int64_t* fromMs, std::int64_t* toMs);

// Prints `html` (rich text: headings, paragraphs, tables) on A4 pages into a PDF file at `path`;
// false with the reason in `error` when the file cannot be written.
bool WritePdf(const std::string& html, const std::string& title, const std::string& path,
              std::string* error);

}  // namespace platform
