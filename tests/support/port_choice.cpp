/*
 * Points a COMn entry at a device and selects it in the port ring, and names a device file's
 * group.
 */
#include "port_choice.h"

#include <grp.h>
#include <sys/stat.h>

#include "app/com_port.h"
#include "app/panels.h"
#include "platform/ui.h"
#include "screen.h"

namespace testing_support {

bool ChoosePort(const ProjectDir& dir, int n, const std::string& device) {
  dir.linkPort(n, device);
  InitPortList();
  // Only a non-negative result from SetCtrlVal counts as success.
  return platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, n) >= 0;
}

std::string GroupOf(const std::string& device) {
  struct stat st {};
  if (stat(device.c_str(), &st) != 0) return "?";
  const group* g = getgrgid(st.st_gid);
  return g != nullptr ? g->gr_name : "?";
}

}  // namespace testing_support
