/*
 * Makes and removes per-test folders under the system's temporary folder.
 */
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace fs = std::filesystem;

std::string MakeScratchFolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so pattern now names the new folder.
  if (mkdtemp(pattern.data()) != nullptr) return pattern;
  ADD_FAILURE() << "cannot make a scratch folder " << pattern;
  return "";
}

void RemoveScratchFolder(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  fs::remove_all(path, ec);
}

}  // namespace testing_support
