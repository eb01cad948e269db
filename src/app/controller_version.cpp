/*
 * One static buffer, written by a connect and read for display.
 */
#include "app/controller_version.h"

namespace {
char versionText[device::VERSION_TEXT_SIZE];
}  // namespace

const char* ControllerVersionText() {
  return versionText;
}

char* ControllerVersionSlot() {
  return versionText;
}
