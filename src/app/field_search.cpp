// The field search of the PARAM panel, over the captions and details of the descriptor table's
// controls.
#include "app/field_search.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "app/field_controls.h"
#include "app/field_view.h"
#include "app/panels.h"
#include "core/par_table.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr std::size_t kTextSize = 256;

std::vector<int> matches;  // controls, in row order
std::size_t current = 0;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string CaptionOf(int control) {
  char text[kTextSize] = "";
  platform::GetCtrlAttribute(hParamPanel, control, platform::ATTR_LABEL_TEXT, text, sizeof text);
  return text;
}

void Highlight(bool on) {
  for (int control : matches)
    platform::SetCtrlAttribute(hParamPanel, control, platform::ATTR_HIGHLIGHTED, on);
}

void ShowCount(const char* text) {
  platform::SetCtrlVal(hParamPanel, ParamCtl::TMfindCount, text);
}

void ShowCurrent() {
  char text[64];
  std::snprintf(text, sizeof text, "match %zu of %zu", current + 1, matches.size());
  ShowCount(text);
  ScrollToShowCtrl(hParamPanel, matches[current]);  // not examined
}

void FindFields(const char* text) {
  Highlight(false);
  matches.clear();
  current = 0;
  const std::string wanted = Lower(text);
  if (wanted.empty()) {
    ShowCount("");
    return;
  }
  for (int r = 0; r < PAR_TABLE_ROWS; ++r) {
    if (!FieldShown(r)) continue;
    const int control = ControlOf(ParTable[r]);
    if (Lower(CaptionOf(control) + "\n" + FieldDetailsOf(r)).find(wanted) != std::string::npos) {
      matches.push_back(control);
    }
  }
  if (matches.empty()) {
    ShowCount("No match");
    return;
  }
  Highlight(true);
  ShowCurrent();
}

// The keyboard goes to the match shown, so the operator can read or mark the field at once.
void GoToField() {
  if (!matches.empty()) platform::SetActiveCtrl(hParamPanel, matches[current]);  // not examined
}

void FindNextField() {
  if (matches.empty()) return;
  current = (current + 1) % matches.size();
  ShowCurrent();
}

}  // namespace

void FindFieldsAgain() {
  char text[kTextSize] = "";
  platform::GetCtrlVal(hParamPanel, ParamCtl::STRfindField, text, sizeof text);
  FindFields(text);
}

int DoFindEvent(int event, int key) {
  if (event == platform::EVENT_VAL_CHANGED) {
    FindFieldsAgain();
    return 0;
  }
  if (event != platform::EVENT_KEYPRESS) return 0;
  if (key == platform::VAL_ENTER_VKEY) {
    // With one match there is nothing to walk through: Enter goes to it.
    if (matches.size() == 1) {
      GoToField();
    } else {
      FindNextField();
    }
    return 1;
  }
  if (key == (int{platform::VAL_ENTER_VKEY} | platform::VAL_SHIFT_MODIFIER)) {
    GoToField();
    return 1;
  }
  if ((key & ~platform::VAL_SHIFT_MODIFIER) == platform::VAL_ESC_VKEY) {
    platform::SetCtrlVal(hParamPanel, ParamCtl::STRfindField, "");
    FindFields("");
    return 1;
  }
  return 0;
}
