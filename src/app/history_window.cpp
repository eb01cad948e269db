/*
 * Connects the platform's History window to the service history: one ProgramHistory object answers
 * the window's questions and actions, and each of them opens the store anew through
 * history::OpenHistory. Listing units and timelines fails quietly to empty rows, while finding an
 * entry for a compare, load or save tells the operator when the history cannot be read. Every
 * action returns at once while CheckfBusy reports the program busy. The History callback shows the
 * window only once the module is loaded and the history opens.
 */
#include "app/history_window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/event_pump.h"
#include "app/history_entries.h"
#include "app/history_module.h"
#include "app/service_report.h"
#include "history/history_recorder.h"
#include "history/history_store.h"
#include "platform/history_window.h"
#include "platform/ui.h"

namespace {

// Shown with the store's own reason whenever an action needs the history and it cannot be opened.
constexpr const char* kUnreadableText = "The service history cannot be read.";
// "tech@bench-3", or the one of the two the entry knows.
std::string ByWhom(const history::EntrySummary& line) {
  // When either part is empty the two are joined as they stand, so a user "tech" with no host
  // gives "tech", and both empty give an empty string.
  if (line.user.empty() || line.host.empty()) return line.user + line.host;
  return line.user + "@" + line.host;
}

// Opens the history for one action; on failure the operator sees kUnreadableText with the store's
// reason, and nullptr comes back.
std::unique_ptr<history::Store> OpenOrTell() {
  std::string error;
  std::unique_ptr<history::Store> store = history::OpenHistory(&error);
  if (store == nullptr) platform::MessagePopup(history::HISTORY_TITLE, kUnreadableText, error);
  return store;
}

// Each question opens the history anew: other programs write it meanwhile.
class ProgramHistory : public platform::HistoryActions {
 public:
  std::vector<platform::HistoryUnit> units() override {
    std::vector<platform::HistoryUnit> rows;
    std::string error;
    const std::unique_ptr<history::Store> store = history::OpenHistory(&error);
    // The listing questions stay silent on failure: the window simply gets no rows.
    if (store == nullptr) return rows;
    for (const history::UnitSummary& unit : store->Units()) {
      rows.push_back({unit.serial, std::to_string(unit.productCode), HistoryTime(unit.lastSeenMs),
                      unit.entries});
    }
    return rows;
  }

  std::vector<platform::HistoryLine> timeline(std::int32_t serial) override {
    std::vector<platform::HistoryLine> rows;
    std::string error;
    const std::unique_ptr<history::Store> store = history::OpenHistory(&error);
    if (store == nullptr) return rows;
    const std::vector<history::EntrySummary> lines = store->Timeline(serial);
    // The store's timeline is walked back to front, so the rows come in the reverse of the store's
    // order.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
      rows.push_back({line->id, HistoryTime(line->timeMs), line->action, line->outcome,
                      line->prdPath, ByWhom(*line)});
    }
    return rows;
  }

  void compare(const std::string& older, const std::string& newer) override {
    if (CheckfBusy()) return;
    const auto first = Find(older);
    // The newer entry is looked up only when the older was found, so an unreadable history is told
    // once and not twice.
    const auto second = first ? Find(newer) : std::nullopt;
    if (second) CompareEntries(*first, *second);
  }

  void loadIntoPanel(const std::string& id) override {
    if (CheckfBusy()) return;
    if (const auto entry = Find(id)) LoadEntryIntoPanel(*entry);
  }

  void saveAsParFile(const std::string& id) override {
    if (CheckfBusy()) return;
    if (const auto entry = Find(id)) SaveEntryAsParFile(*entry);
  }

  void serviceReport(std::int32_t serial) override {
    if (CheckfBusy()) return;
    OfferServiceReport(std::to_string(serial));
  }

 private:
  // Each lookup opens its own store; an id the store does not find gives nullopt without a
  // message.
  static std::optional<history::Entry> Find(const std::string& id) {
    const std::unique_ptr<history::Store> store = OpenOrTell();
    return store != nullptr ? store->Find(id) : std::nullopt;
  }
};

// A single instance, built on first use and kept for the run, so the reference handed to the
// window stays valid.
ProgramHistory& Actions() {
  static ProgramHistory actions;
  return actions;
}

}  // namespace

int History(int, int, int event, void*, int, int) {
  if (CheckfBusy() || event != platform::EVENT_COMMIT) return 0;
  // The module is checked first so that its own message is shown rather than the unreadable one;
  // the store opened here only probes the history and is released at once.
  if (HistoryModuleOrTell(HISTORY_NOT_SHOWN_TEXT) && OpenOrTell() != nullptr)
    platform::ShowHistoryWindow(Actions());
  return 0;
}

void ShowNewHistoryEntries() {
  platform::RefreshHistoryWindow();
}

void CloseHistory() {
  platform::DiscardHistoryWindow();
}
