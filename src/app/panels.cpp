#include "app/panels.h"

#include "app/checked_panel_resource.h"
#include "platform/start_up.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kPanelFile = "screen.uir";

}  // namespace

bool LoadMainPanel() {
  // The whole resource is checked before MAIN shows, so a broken PARAM or LIVE form still ends
  // the program before any window, although those panels are built only after MAIN's first paint;
  // the resource the program was built with was checked by the build.
  hMainPanel =
      platform::LoadPanelAndCheckResource(kPanelFile, screen::MAIN, &kCheckedPanelResource);
  if (hMainPanel <= 0) return false;
  // The progress bar shows only while a transfer drives it.
  platform::SetCtrlAttribute(hMainPanel, MainCtl::NSprogressBar, platform::ATTR_VISIBLE, 0);
  return true;
}

void ShowConfigName(const char* name) {
  platform::SetCtrlVal(hMainPanel, MainCtl::TMparName, name != nullptr ? name : "");
}

void GetConfigName(char* name, std::size_t size) {
  if (name == nullptr || size == 0) return;
  name[0] = '\0';
  platform::GetCtrlVal(hMainPanel, MainCtl::TMparName, name, size);
}

bool ScrollToShowCtrl(int panel, int control) {
  int top = 0, left = 0, height = 0, width = 0;
  if (platform::GetCtrlBoundingRect(panel, control, &top, &left, &height, &width) < 0) return false;
  int offset = 0;
  if (platform::GetPanelAttribute(panel, platform::ATTR_VSCROLL_OFFSET, &offset) < 0) return false;
  if (offset > top)
    return platform::SetPanelAttribute(panel, platform::ATTR_VSCROLL_OFFSET, top) >= 0;
  int visible = 0;
  if (platform::GetPanelAttribute(panel, platform::ATTR_HEIGHT, &visible) < 0) return false;
  const int bottom = top + height;
  if (bottom > offset + visible &&
      platform::SetPanelAttribute(panel, platform::ATTR_VSCROLL_OFFSET, bottom - visible) < 0) {
    return false;
  }
  return true;
}
