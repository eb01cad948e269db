/*
 * Writes one unit's visit as a PDF service report. The serial text is checked and the history
 * store opened. The last day with entries of that unit is offered as the default range in a
 * dialog. The entries in the chosen range are gathered, then a file is chosen and the report's
 * HTML written as PDF. Each step that fails or finds nothing tells the operator in a History
 * message and stops, while a cancelled dialog stops silently.
 */
#include "app/service_report.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "history/history_recorder.h"
#include "history/visit_report.h"
#include "platform/service_report_output.h"
#include "platform/ui.h"

namespace {

constexpr std::size_t kPathSize = 4096;

void Tell(const std::string& text) {
  platform::MessagePopup(history::HISTORY_TITLE, text.c_str());
}

// The serial number as text, or false when it is none.
bool SerialOf(const std::string& text, std::int32_t* serial) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  *serial = static_cast<std::int32_t>(value);
  return true;
}

// "SN1234-2026-12-16.pdf": the unit and the visit's first day.
std::string ProposedName(std::int32_t serial, std::int64_t fromMs) {
  // Serial 1234 gives "SN1234-" followed by the first ten characters of LocalText of the range's
  // start, then ".pdf".
  return "SN" + std::to_string(serial) + "-" + history::LocalText(fromMs).substr(0, 10) + ".pdf";
}

bool ChooseFile(std::int32_t serial, std::int64_t fromMs, std::string* path) {
  platform::FileSelectRequest request;
  request.defaultDirectory = platform::GetDocumentsDir();
  request.fileSpec = ProposedName(serial, fromMs);
  request.title = "Service report";
  request.button = platform::VAL_SAVE_BUTTON;
  request.restrictExtension = true;
  request.allowMakeDirectory = true;
  char chosen[kPathSize] = "";
  const int result = platform::FileSelectPopup(request, chosen, sizeof chosen);
  // Results 1 and 2 count as a chosen file. Any other result, such as a cancel, returns false.
  if (result != 1 && result != 2) return false;
  *path = chosen;
  return true;
}

}  // namespace

void OfferServiceReport(const std::string& serialText) {
  std::int32_t serial = 0;
  if (!SerialOf(serialText, &serial)) {
    Tell("\"" + serialText + "\" is no serial number.");
    return;
  }
  std::string error;
  std::unique_ptr<history::Store> store = history::OpenHistory(&error);
  if (store == nullptr) {
    Tell("The service history cannot be read (" + error + ").");
    return;
  }
  const std::optional<history::TimeRange> lastDay = history::LastDayOf(*store, serial);
  if (!lastDay) {
    Tell("The service history holds no entry of unit " + serialText + ".");
    return;
  }
  history::TimeRange range = *lastDay;
  // The dialog may move both ends of the range. Any answer other than 1 drops the report without a
  // message.
  if (platform::TimeRangeDialog("The entries of unit " + serialText + " between:", &range.fromMs,
                                &range.toMs) != 1)
    return;
  const history::Visit visit = history::GatherVisit(*store, serial, range);
  // The store is released before the file dialog, so the history is not held open while the
  // operator chooses a file.
  store.reset();
  if (visit.entries.empty()) {
    Tell("Unit " + serialText + " has no entries between " + history::LocalText(range.fromMs) +
         " and " + history::LocalText(range.toMs) + ".");
    return;
  }
  std::string path;
  // A cancelled file choice ends the report silently.
  if (!ChooseFile(serial, range.fromMs, &path)) return;
  // The error string from opening the history is passed again here, and the failure message shows
  // it after the path.
  if (!platform::WritePdf(history::VisitReportHtml(visit), "Service report SN" + serialText, path,
                          &error))
    Tell("The service report cannot be written: " + path + "\n" + error);
}
