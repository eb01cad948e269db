/*
 * Runs one command's work on one or several units and gathers what each came to. TargetPorts picks
 * the ports. RunOnUnits gives each port its own UnitOutcome and runs the work through RunTimed, on
 * the calling thread for one port or on one thread per port otherwise, then prints the outcomes in
 * port order and returns the highest code. Each thread writes only its own outcome, and the vector
 * is sized before any thread starts, so no outcome moves. PrepareOutput checks the destination
 * before any unit is touched.
 */
#include "unit_batch.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/live_records.h"
#include "device/open_link.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "output.h"
#include "unit_session.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Port, status and serial are set before the work runs so that the ordered_json object lists them
// first, whatever keys the work adds. Status and serial are then overwritten with the final code
// and, when known, the serial; otherwise serial stays null.
void RunTimed(const UnitWork& work, UnitOutcome* outcome) {
  outcome->start = std::chrono::steady_clock::now();
  outcome->json["port"] = outcome->port;
  outcome->json["status"] = EXIT_DONE;
  outcome->json["serial"] = nullptr;
  work(outcome);
  outcome->seconds = SecondsSince(outcome->start);
  outcome->json["status"] = outcome->code;
  if (!outcome->serial.empty()) outcome->json["serial"] = outcome->serial;
  outcome->json["seconds"] = outcome->seconds;
}

std::string SummaryTable(const std::vector<UnitOutcome>& outcomes) {
  std::string table = "port\tserial\tstatus\tseconds\n";
  for (const UnitOutcome& o : outcomes) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", o.seconds);
    table += o.port + "\t" + (o.serial.empty() ? "-" : o.serial) + "\t" + std::to_string(o.code) +
             "\t" + seconds + "\n";
  }
  return table;
}

}  // namespace

std::vector<std::string> TargetPorts(const CliOptions& options) {
  // Ports given with --port come first; --all-ports appends every available link after them.
  std::vector<std::string> ports = PortsOf(options);
  if (options.allPorts) {
    for (const device::PortChoice& port : device::AvailablePorts(ProgramFiles().settingsFolder))
      ports.push_back(port.label);
    if (ports.empty()) std::fputs("orvane-cli: no link can be opened now\n", stderr);
  } else if (ports.empty()) {
    std::fprintf(stderr, "orvane-cli: %s needs --port (or --all-ports)\n", options.command.c_str());
  }
  return ports;
}

int NoPortsCode(const CliOptions& options) {
  return options.allPorts ? EXIT_NO_LINK : EXIT_USAGE;
}

std::string ShownSerial() {
  char serial[16];
  // The extension word is the high half: an extension of 1 and a number of 2 give 65538, shown
  // zero-padded to nine digits as 000065538.
  const auto number = static_cast<std::int32_t>(std::uint32_t{InfoData.productSerialExt()} << 16 |
                                                InfoData.productSerialNum());
  std::snprintf(serial, sizeof serial, "%09d", number);
  return serial;
}

int RunOnUnits(const CliOptions& options, const std::vector<std::string>& ports,
               const UnitWork& work) {
  std::vector<UnitOutcome> outcomes(ports.size());
  for (std::size_t i = 0; i < ports.size(); ++i) outcomes[i].port = ports[i];
  // A single unit runs on the calling thread, so its transfers can draw a bar when that is the
  // thread InstallTerminalProgress recorded.
  if (ports.size() == 1) {
    RunTimed(work, &outcomes[0]);
  } else {
    std::vector<std::thread> links;
    links.reserve(outcomes.size());
    for (UnitOutcome& outcome : outcomes) links.emplace_back(RunTimed, std::cref(work), &outcome);
    for (std::thread& link : links) link.join();
  }
  int worst = EXIT_DONE;
  Json all = Json::array();
  std::string text;
  for (const UnitOutcome& o : outcomes) {
    // EXIT_DONE is the floor, so the command's code is the highest any unit returned.
    worst = std::max(worst, o.code);
    // Several units' lines are told apart by the port before each unit's block.
    if (ports.size() > 1 && !o.text.empty()) text += "port: " + o.port + "\n" + o.text + "\n";
    if (ports.size() == 1) text += o.text;
    all.push_back(o.json);
  }
  if (options.json) {
    // One unit: its object; several: the array of them, after anything streamed before.
    WriteStandardOutput(JsonLine(ports.size() == 1 ? all[0] : all));
  } else {
    WriteStandardOutput(ports.size() == 1 ? text : text + SummaryTable(outcomes));
  }
  return worst;
}

int PrepareOutput(const std::string& path, bool folder, device::Existing existing) {
  if (folder) {
    std::error_code ec;
    // The error from create_directory is ignored, so a folder that already exists is accepted;
    // only is_directory decides, and a path that names a file gives EXIT_BAD_FILE.
    std::filesystem::create_directory(path, ec);
    if (std::filesystem::is_directory(path, ec)) return EXIT_DONE;
    std::fprintf(stderr, "orvane-cli: %s is not a folder\n", path.c_str());
    return EXIT_BAD_FILE;
  }
  struct stat st {};
  // lstat makes even a dangling symlink count as an existing file.
  if (path.empty() || path == "-" || existing == device::Existing::Replace ||
      lstat(path.c_str(), &st) != 0)
    return EXIT_DONE;
  std::fprintf(stderr, "orvane-cli: %s exists; --force replaces it\n", path.c_str());
  return EXIT_BAD_FILE;
}

void ReportTransfer(const UnitOutcome& outcome, const char* verb, const char* areas,
                    std::size_t bytes) {
  std::fprintf(stderr, "orvane-cli: %s unit %s on %s: %s, %zu bytes, %.2f s\n", verb,
               outcome.serial.c_str(), outcome.port.c_str(), areas, bytes,
               SecondsSince(outcome.start));
}
