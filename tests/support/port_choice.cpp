#include "port_choice.h"

#include "app/com_port.h"
#include "app/panels.h"
#include "platform/ui.h"
#include "screen.h"

namespace testing_support {

bool ChoosePort(const ProjectDir& dir, int n, const std::string& device) {
  dir.linkPort(n, device);
  InitPortList();
  return ui::SetCtrlVal(hMainPanel, MainCtl::RINGport, n) >= 0;
}

}  // namespace testing_support
