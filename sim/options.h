// The simulator's command line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "faults.h"
#include "handlers.h"

namespace sim {

struct Options {
  std::string linkPath;   // --link
  std::string areasPath;  // --areas
  std::string logPath;    // --log
  unsigned baud = 0;      // --baud
  bool serialGiven = false;
  std::uint16_t serialExt = 0;  // --serial EXT:NUM
  std::uint16_t serialNum = 1234;
  bool dataNameGiven = false;
  std::string dataName;  // --data-name
  Identity identity;     // --firmware-code, --par-version, --version-text, --form
  Fault fault;           // --fault
  bool help = false;
  bool version = false;  // --version
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
void PrintUsage(std::FILE* out);

// Shared with the control channel.
bool ParseSerial(const std::string& text, std::uint16_t& ext, std::uint16_t& num);
bool ParseForm(const std::string& text, std::size_t& form);
bool ParseFirmwareCode(const std::string& text, std::uint16_t& code);
bool ParseParVersion(const std::string& text, char& letter);

}  // namespace sim
