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
  std::string output;     // -o
  std::string backupDir;  // --backup-dir
  std::string csv;        // --csv
  std::string serial;     // --serial
  double seconds = 0.0;   // --seconds; 0 runs until interrupted
  bool force = false;
  bool json = false;
  bool useBackup = false;
  bool help = false;
};

// Parses argv; false with a message in `error` when the line cannot be understood.
bool ParseOptions(int argc, char** argv, CliOptions* options, std::string* error);

// The ports among the sources, and the files.
std::vector<std::string> PortsOf(const CliOptions& options);
std::vector<std::string> FilesOf(const CliOptions& options);
