// The compare window: the fields in which the panel differs from a controller or a file, each with
// a tick box that decides whether the controller keeps its own value of the field.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct CompareLine {
  std::string area;     // "PARAM", "CALIB" or "INFO"
  std::string field;    // the field's caption
  std::string element;  // the table row counted from 1, "-" for a field that is no table
  std::string ours;     // the panel's value, as displayed (UTF-8)
  std::string theirs;   // the other side's value, as displayed (UTF-8)
  int group = 0;        // lines of one field share one flag, and so one tick
  bool byPassed = false;
  bool tickable = false;  // the field may carry a bypass flag at all
  bool keep = false;      // in: the tick shown first; out: the operator's tick
};

// Shows the window modally with `summary` above the lines and `theirsHeading` over the other
// side's values. Ticking or clearing a line does the same to every line of its group. Returns 1
// when closed with OK (each line's `keep` then holds its tick), 0 otherwise (`lines` untouched).
int CompareWindow(const std::string& summary, const std::string& theirsHeading,
                  std::vector<CompareLine>& lines);

// The same window for two sets that are only looked at: each line's values under the two
// headings, without bypass flags or ticks, and Close as its only button.
void ViewCompareWindow(const std::string& summary, const std::string& oursHeading,
                       const std::string& theirsHeading, const std::vector<CompareLine>& lines);

}  // namespace platform
