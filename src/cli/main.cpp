// orvane-cli: the panel tool's controller work without a window, for scripts and for many units
// (one process per link).
#include <cstdio>
#include <string>

#include "commands.h"
#include "device/files.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "history_record.h"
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

int Usage(const std::string& problem) {
  std::fprintf(stderr, "orvane-cli: %s\n%s", problem.c_str(), HelpText(""));
  return EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  CliOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, &options, &error)) return Usage(error);
  if (options.command.empty()) {
    if (options.help) {
      std::fputs(HelpText(""), stdout);
      return EXIT_DONE;
    }
    return Usage("no command given");
  }
  for (const Command& command : kCommands) {
    if (options.command != command.name) continue;
    if (options.help) {
      std::fputs(HelpText(command.name), stdout);
      return EXIT_DONE;
    }
    InstallTerminalProgress();
    InstallHistory();
    ScaleWaitsForTesting();
    device::IgnoreFileSizeSignal();
    const int code = command.run(options);
    // A script must not take an answer it never got for a success.
    return StandardOutputWritten() ? code : EXIT_BAD_FILE;
  }
  return Usage("unknown command " + options.command);
}
