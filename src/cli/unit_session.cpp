/*
 * Opens and closes the link to one controller, reads its areas, and finds the program's folders.
 * ConnectUnit checks the port name, opens the link, resets the live switches and verifies the
 * controller, leaving the link open only on success. ReadAllAreas then reads PARAM, CALIB and INFO
 * in that order, and DisconnectUnit closes the link. The verified version text is kept per thread
 * for ConnectedVersion.
 */
#include "unit_session.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/live_records.h"
#include "core/records.h"
#include "core/utils.h"
#include "device/block_transfer.h"
#include "device/controller_checks.h"
#include "device/open_link.h"
#include "exit_codes.h"
#include "link/link.h"
#include "terminal_progress.h"

namespace {

// Of the unit connected last on this thread: each unit of a batch has its own.
thread_local std::string versionText;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

FileLocations ProgramFiles() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  ProgramFolder program;
  // When /proc/self/exe cannot be read, the current folder is used as the program's folder.
  program.path = ec ? std::string(".") : exe.parent_path().string();
  program.holdsPanelFile =
      std::filesystem::is_regular_file(std::filesystem::path(program.path) / PANEL_FILE_NAME, ec);
  program.writable = ::access(program.path.c_str(), W_OK) == 0;
  return LocateFiles(
      program, {Environment("HOME"), Environment("XDG_CONFIG_HOME"), Environment("XDG_DATA_HOME")});
}

void ScaleWaitsForTesting() {
  const std::string text = Environment("ORVANE_TEST_WAIT_SCALE");
  if (text.empty()) return;
  char* end = nullptr;
  const double scale = std::strtod(text.c_str(), &end);
  // The whole text must parse, and the value must lie in (0, 1]: "0.5" halves both waits, while
  // "0.5s", "0" or "2" leave them unchanged.
  if (*end != '\0' || !(scale > 0.0 && scale <= 1.0)) return;
  devlink::SetLinkTimeoutMsForTesting(
      static_cast<int>(std::lround(devlink::kLinkTimeoutMs * scale)));
  SetReplyWaitSecondsForTesting(kReplyWaitSeconds * scale);
}

int ConnectUnit(const std::string& port) {
  // A negative ComNumber rejects the name before any device is opened.
  if (devlink::ComNumber(port) < 0) {
    std::fprintf(stderr, "orvane-cli: %s names no port: COM1 to COM255\n", port.c_str());
    return EXIT_USAGE;
  }
  bool usb = false;
  devlink::PortAccess why = devlink::PortAccess::Refused;
  std::string refusal;
  std::unique_ptr<devlink::Link> link =
      device::OpenNamedLink(ProgramFiles().settingsFolder, port, &usb, &why, &refusal);
  // A non-empty refusal is printed as it stands; otherwise OpenFailureText builds the reason from
  // usb and why.
  if (link == nullptr && !refusal.empty()) {
    std::fprintf(stderr, "orvane-cli: %s\n", refusal.c_str());
    return EXIT_NO_LINK;
  }
  if (link == nullptr) {
    std::fprintf(stderr, "orvane-cli: cannot open %s: %s\n", port.c_str(),
                 device::OpenFailureText(ProgramFiles().settingsFolder, port, usb, why).c_str());
    return EXIT_NO_LINK;
  }
  device::AdoptLink(std::move(link), usb);
  // The ping carries the live switches: all off, as the monitor starts.
  SetLiveCommandDefaults();
  char revision[REVISION_TEXT_SIZE] = "";
  char version[device::VERSION_TEXT_SIZE] = "";
  const device::ConnectCheck check = device::VerifyController(revision, version);
  if (check == device::ConnectCheck::Verified) {
    versionText = version;
    return EXIT_DONE;
  }
  // Every failed check closes the link first, so only EXIT_DONE returns with the link open.
  DisconnectUnit();
  switch (check) {
    case device::ConnectCheck::NoIdentification:
      std::fprintf(stderr, "orvane-cli: no controller answers on %s\n", port.c_str());
      return EXIT_NO_LINK;
    case device::ConnectCheck::WrongController: {
      // One line: the causes the panel tool shows line by line, side by side.
      std::string cause = WrongControllerCause();
      // Each newline becomes "; " so that the causes fit on one line of standard error: "a\nb"
      // becomes "a; b". The search restarts at the replaced position, which now holds ';'.
      for (std::size_t at = cause.find('\n'); at != std::string::npos; at = cause.find('\n', at))
        cause.replace(at, 1, "; ");
      std::fprintf(stderr, "orvane-cli: %s: Wrong Hardware/Firmware Revision (%s: %s)\n",
                   port.c_str(), EscapedText(revision).c_str(), cause.c_str());
      return EXIT_WRONG_CONTROLLER;
    }
    default:
      std::fprintf(stderr, "orvane-cli: the controller on %s stopped answering\n", port.c_str());
      return EXIT_TRANSFER_FAILED;
  }
}

const std::string& ConnectedVersion() {
  return versionText;
}

void DisconnectUnit() {
  device::CloseLink();
}

bool ReadAllAreas(const std::string& port) {
  const struct {
    std::uint16_t area;
    const char* name;
  } areas[] = {{AREA_PARAM, "PARAM"}, {AREA_CALIB, "CALIB"}, {AREA_INFO, "INFO"}};
  for (const auto& a : areas) {
    SetProgressLabel(a.name);
    const bool read = device::ReadArea(a.area, false);
    // The bar is cleared after each area, a failed one included, so the error message starts on a
    // clean line.
    EndProgress();
    if (!read) {
      std::fprintf(stderr, "orvane-cli: Receive %s Data from %s: Some error occurred...\n", a.name,
                   port.c_str());
      return false;
    }
  }
  return true;
}
