// The commands of orvane-cli; each returns its exit code.
#pragma once

#include "options.h"

int RunPorts(const CliOptions& options);
int RunInfo(const CliOptions& options);
int RunRead(const CliOptions& options);
int RunSend(const CliOptions& options);
int RunDiff(const CliOptions& options);
int RunLive(const CliOptions& options);
int RunHistory(const CliOptions& options);

// The text of `orvane-cli history --help`.
const char* HistoryHelpText();
