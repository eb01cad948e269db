#include "options.h"

#include <cstdlib>

namespace {

// An option's value: the next word, which must exist.
bool TakeValue(int argc, char** argv, int* i, std::string* value, std::string* error) {
  if (*i + 1 >= argc) {
    *error = std::string(argv[*i]) + " needs a value";
    return false;
  }
  *value = argv[++*i];
  return true;
}

bool ParseSeconds(const std::string& text, double* seconds) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(value > 0.0)) return false;
  *seconds = value;
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, CliOptions* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    std::string value;
    if (word == "--help" || word == "-h") {
      options->help = true;
    } else if (word == "--force") {
      options->force = true;
    } else if (word == "--json") {
      options->json = true;
    } else if (word == "--use-backup") {
      options->useBackup = true;
    } else if (word == "--port") {
      if (!TakeValue(argc, argv, &i, &value, error)) return false;
      options->sources.push_back({value, true});
    } else if (word == "-o" || word == "--output") {
      if (!TakeValue(argc, argv, &i, &options->output, error)) return false;
    } else if (word == "--backup-dir") {
      if (!TakeValue(argc, argv, &i, &options->backupDir, error)) return false;
    } else if (word == "--serial") {
      if (!TakeValue(argc, argv, &i, &options->serial, error)) return false;
    } else if (word == "--csv") {
      if (!TakeValue(argc, argv, &i, &options->csv, error)) return false;
    } else if (word == "--seconds") {
      if (!TakeValue(argc, argv, &i, &value, error)) return false;
      if (!ParseSeconds(value, &options->seconds)) {
        *error = "--seconds needs a number of seconds greater than 0";
        return false;
      }
    } else if (word.size() > 1 && word[0] == '-') {
      *error = "unknown option " + word;
      return false;
    } else if (options->command.empty()) {
      options->command = word;
    } else {
      options->sources.push_back({word, false});
    }
  }
  return true;
}

std::vector<std::string> PortsOf(const CliOptions& options) {
  std::vector<std::string> ports;
  for (const CliOptions::Source& s : options.sources)
    if (s.isPort) ports.push_back(s.name);
  return ports;
}

std::vector<std::string> FilesOf(const CliOptions& options) {
  std::vector<std::string> files;
  for (const CliOptions::Source& s : options.sources)
    if (!s.isPort) files.push_back(s.name);
  return files;
}
