// The panel tool's block transfer: the shared transfer, with the configuration name taken from
// and shown on the main panel.
#include "app/send_request_par.h"

#include "app/panels.h"
#include "core/area_image.h"

namespace {

constexpr std::size_t kConfigNameBuffer = 256;

}  // namespace

bool SendPar(std::uint16_t area) {
  char name[kConfigNameBuffer];
  GetConfigName(name, sizeof name);
  return device::WriteArea(area, name);
}

bool RequestPar(std::uint16_t area, bool toBackup) {
  if (!device::ReadArea(area, toBackup)) return false;
  if (area == AREA_PARAM && !toBackup) {
    char name[CONFIG_NAME_FIELD];
    ImageConfigName(name);
    ShowConfigName(name);
  }
  return true;
}
