/*
 * Skips the keep-alive ping, reporting success, while the link is closed or busy.
 */
#include "app/link_check.h"

#include "app/com_port.h"
#include "app/send_read_flows.h"
#include "device/controller_checks.h"

bool Ping() {
  if (!fCommOpen || fSendBusy || fReadBusy) return true;
  return device::PingController();
}
