#include "app/command_line.h"

#include <filesystem>
#include <string_view>

#include "orvane_version.h"

namespace {

constexpr const char* kUsage = "usage: orvane-user [FILE.prd | --help | --version]\n";

constexpr const char* kHelp =
    "Service tool for the Orvane inverter/generator controller: reads, shows and sends its\n"
    "parameters through the Velkaris USB adapter or a serial port, keeps them as .prd files and\n"
    "watches the running controller.\n"
    "\n"
    "  FILE.prd    open this parameter file at start, as Load would, instead of the last one\n"
    "  --help      this text\n"
    "  --version   the version of orvane-user\n";

// A file manager hands over an absolute path; one typed in a terminal is made so too, so that
// the remembered file is found again from any folder, as a file chosen in Load's dialog is.
std::string AbsolutePath(const char* path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? std::string(path) : absolute.string();
}

}  // namespace

int ReadCommandLine(int argc, char** argv, std::string& parFile, std::FILE* out, std::FILE* err) {
  parFile.clear();
  if (argc <= 1) return -1;
  const std::string_view arg = argv[1];
  if (argc == 2 && (arg == "--help" || arg == "-h")) {
    std::fputs(kUsage, out);
    std::fputs(kHelp, out);
    return 0;
  }
  if (argc == 2 && arg == "--version") {
    std::fprintf(out, "orvane-user %s\n", ORVANE_VERSION);
    return 0;
  }
  if (argc == 2 && !arg.empty() && arg.front() != '-') {
    parFile = AbsolutePath(argv[1]);
    return -1;
  }
  std::fputs(kUsage, err);
  return 2;
}
