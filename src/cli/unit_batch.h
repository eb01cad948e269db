// Several units at once: one thread per link, each unit's output kept apart and printed in the
// order of the ports, then a summary, and the worst unit's exit code for the whole command.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/unit_records.h"
#include "device/file_bytes.h"
#include "options.h"
#include "output.h"

// What one unit's part of a command came to.
struct UnitOutcome {
  std::string port;
  int code = 0;
  std::string serial;  // nine digits once the unit was identified
  std::string text;    // the unit's lines for standard output, without --json
  Json json;           // the unit's object with --json: "port", "status", "serial" come first
  std::chrono::steady_clock::time_point start;
  double seconds = 0.0;  // from start to the end of the unit's work
};
using UnitWork = std::function<void(UnitOutcome* outcome)>;

// The ports a command works on: those given with --port, or every link `ports` lists with
// --all-ports. Empty (with a message) when there is none.
std::vector<std::string> TargetPorts(const CliOptions& options);
// The exit code when TargetPorts found none: no link free for --all-ports, else a usage error.
int NoPortsCode(const CliOptions& options);

// The unit's serial number as `info` shows it, from the identification a connect reads.
std::string ShownSerial(const UnitRecords& records);

// Runs `work` once per port, each on a thread of its own when there are several (each unit's
// work owns its link and records). Prints each unit's output in the order of
// the ports, then with several ports the summary (a table, or with --json one array of the
// units' objects); returns the highest of the units' exit codes.
int RunOnUnits(const CliOptions& options, const std::vector<std::string>& ports,
               const UnitWork& work);

// Before any unit is touched: the folder of several units' files made when missing, or a single
// file that exists kept unless `existing` says Replace ("-", standard output, is always fine).
// EXIT_DONE, or the exit code with its message on standard error.
int PrepareOutput(const std::string& path, bool folder, device::Existing existing);

// The summary line on standard error after a unit's successful read or send.
void ReportTransfer(const UnitOutcome& outcome, const char* verb, const char* areas,
                    std::size_t bytes);
