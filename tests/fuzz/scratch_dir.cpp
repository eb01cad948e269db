#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fuzz {

namespace {

std::string MakeScratchDir() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path base =
      fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "orvane-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  // A folder with a screen.uir is a portable program folder: the settings the targets write stay
  // in it instead of going to the user's own configuration folder.
  std::ofstream(fs::path(pattern) / "screen.uir").flush();
  return pattern;
}

void RemoveScratchDir() {
  std::error_code error;
  std::filesystem::remove_all(ScratchDir(), error);
}

}  // namespace

const std::string& ScratchDir() {
  static const std::string dir = MakeScratchDir();
  // Registered after the string, so it runs while the string still exists.
  [[maybe_unused]] static const int removal = std::atexit(RemoveScratchDir);
  return dir;
}

}  // namespace fuzz
