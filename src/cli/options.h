// The command line of orvane-cli: one command, its operands and its options.
#pragma once

#include <string>
#include <vector>

struct CliOptions {
  std::string command;
  // In the order given: each a file, or a port when `isPort`.
  struct Source {
    std::string name;
    bool isPort;
  };
  std::vector<Source> sources;
  std::string output;     // -o; "-" is standard output
  std::string backupDir;  // --backup-dir
  std::string csv;        // --csv
  std::string serial;     // --serial
  double seconds = 0.0;   // --seconds; 0 runs until interrupted
  bool allPorts = false;  // --all-ports: every link `ports` lists
  bool force = false;
  bool json = false;
  bool useBackup = false;
};

// Reads the command line into `options`. -1 when the command is to run; otherwise the exit code,
// with the help, the version or the usage error already printed.
int ParseCommandLine(int argc, char** argv, CliOptions* options);

// The ports among the sources, and the files.
std::vector<std::string> PortsOf(const CliOptions& options);
std::vector<std::string> FilesOf(const CliOptions& options);
