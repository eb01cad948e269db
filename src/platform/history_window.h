// The History window: the units the service history knows, searchable, and the timeline of the
// one chosen, from which the operator compares two entries, loads one into the panel or saves it
// as a parameter file, or prints a visit to the unit. The window only shows and asks: the program
// behind `HistoryActions` reads the history and does the work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct HistoryUnit {
  std::int32_t serial = 0;
  std::string product;   // as shown
  std::string lastSeen;  // local time, as shown
  int entries = 0;
};

// One line of a unit's timeline, as shown; `id` names the entry to the program.
struct HistoryLine {
  std::string id;
  std::string time, action, outcome, parFile, by;
};

class HistoryActions {
 public:
  virtual ~HistoryActions() = default;
  virtual std::vector<HistoryUnit> units() = 0;
  // The unit's entries, newest first.
  virtual std::vector<HistoryLine> timeline(std::int32_t serial) = 0;
  // `older` and `newer` as the timeline orders them.
  virtual void compare(const std::string& older, const std::string& newer) = 0;
  virtual void loadIntoPanel(const std::string& id) = 0;
  virtual void saveAsParFile(const std::string& id) = 0;
  virtual void serviceReport(std::int32_t serial) = 0;
};

// Shows the window (made on the first call), filled from `actions`, and brings it to the front.
// `actions` must outlive the window.
int ShowHistoryWindow(HistoryActions& actions);
// Fills an open window anew, keeping the unit and the entries chosen; nothing when it is closed.
void RefreshHistoryWindow();
// Closes the window and lets it go, at the program's end.
void DiscardHistoryWindow();

}  // namespace platform
