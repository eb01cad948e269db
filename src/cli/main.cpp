// orvane-cli: the panel tool's controller work without a window, for scripts and for many units
// (one thread per link).
#include <csignal>
#include <string>

#include "commands.h"
#include "device/file_bytes.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "history_record.h"
#include "link/usb_ftdi.h"
#include "terminal_progress.h"
#include "unit_session.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const CliOptions&);
};

constexpr Command kCommands[] = {
    {"ports", RunPorts}, {"info", RunInfo}, {"read", RunRead},       {"send", RunSend},
    {"diff", RunDiff},   {"live", RunLive}, {"history", RunHistory},
};

}  // namespace

int main(int argc, char** argv) {
  CliOptions options;
  const int parsed = ParseCommandLine(argc, argv, &options);
  if (parsed >= 0) return parsed;
  // A reader that goes away (`| head -1`) must not kill the process before it has let go of its
  // links: a write to the closed pipe fails with EPIPE instead, and the command ends cleanly.
  std::signal(SIGPIPE, SIG_IGN);
  for (const Command& command : kCommands) {
    if (options.command != command.name) continue;
    InstallTerminalProgress();
    devlink::SetUsbDriver(&devlink::FtdiUsbDriver());
    InstallHistory();
    ScaleWaitsForTesting();
    device::IgnoreFileSizeSignal();
    const int code = command.run(options);
    // A script must not take an answer it never got for a success.
    return StandardOutputWritten() ? code : EXIT_BAD_FILE;
  }
  return EXIT_USAGE;
}
