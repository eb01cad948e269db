#include "app/panel_switch.h"

#include "app/event_pump.h"
#include "app/late_live_panel.h"
#include "app/panel_handles.h"
#include "app/param_panel.h"
#include "app/unsaved_changes.h"
#include "core/popup_texts.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kPanelChangeTitle = "Panel Change";
constexpr const char* kQuitTitle = "Quit Application";

// MAIN is never hidden; PARAM and LIVE are never in front together. The panel is drawn at once,
// before any work that waits in the event loop.
void BringToFront(int panel) {
  if (hCurrPanel != hMainPanel) platform::HidePanel(hCurrPanel);
  hCurrPanel = panel;
  if (panel != hMainPanel) platform::DisplayPanel(panel);
  platform::ProcessDrawEvents();
}

// The switch has already happened; the operator only learns that the records may not hold
// what the panel showed.
void ReportPanelChange(bool gathered) {
  if (!gathered) platform::MessagePopup(kPanelChangeTitle, GENERIC_ERROR_TEXT);
}

bool IsCommit(int event) {
  return event == platform::EVENT_COMMIT;
}

// The gather shows the records on the panel again as it takes them from the one left.
void SwitchTo(int panel) {
  const bool gathered = GatherAllPanels();
  BringToFront(panel);
  ReportPanelChange(gathered);
}

}  // namespace

int Param(int, int, int event, void*, int, int) {
  if (CheckfBusy() || !IsCommit(event) || hCurrPanel == hParamPanel) return 0;
  SwitchTo(hParamPanel);
  return 0;
}

int Live(int, int, int event, void*, int, int) {
  if (CheckfBusy() || !IsCommit(event) || hCurrPanel == hLivePanel) return 0;
  // Clicked before the start-up built LIVE: it is built now. The resource was checked at
  // start-up, so only a resource gone since then can refuse it.
  if (!EnsureLivePanel()) {
    platform::MessagePopup(kPanelChangeTitle, GENERIC_ERROR_TEXT);
    return 0;
  }
  SwitchTo(hLivePanel);
  return 0;
}

int Info(int, int, int event, void*, int, int) {
  if (CheckfBusy() || !IsCommit(event) || hCurrPanel == hMainPanel) return 0;
  SwitchTo(hMainPanel);
  return 0;
}

int Exit(int, int, int event, void*, int, int) {
  if (CheckfBusy() || !IsCommit(event)) return 0;
  if (!GatherAllPanels()) {
    // The records cannot be compared with what was saved; the operator is told and the program
    // ends all the same, as it would have without the failure.
    platform::MessagePopup(kQuitTitle, GENERIC_ERROR_TEXT);
    platform::QuitUserInterface(0);
    return 0;
  }
  if (!DiscardNewData()) return 1;
  platform::QuitUserInterface(0);
  return 0;
}

int DlgGenericPanel(int panel, int event, void* callbackData, int, int) {
  if (CheckfBusy() || event != platform::EVENT_CLOSE) return 0;
  // A refusal simply leaves the program running.
  Exit(panel, MainCtl::CBexit, platform::EVENT_COMMIT, callbackData, 0, 0);
  return 0;
}

int MainCallBack(int, int, int event, void* callbackData, int, int) {
  if (CheckfBusy() || event != platform::EVENT_END_TASK) return 0;
  return Exit(hMainPanel, MainCtl::CBexit, platform::EVENT_COMMIT, callbackData, 0, 0) != 0 ? 1 : 0;
}
