/*
 * Sets up a scratch project folder and points the platform at it in the constructor; the
 * destructor unpoints the platform and then removes the folder.
 */
#include "project_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ui.h"
#include "scratch_folder.h"

namespace testing_support {

namespace fs = std::filesystem;

ProjectDir::ProjectDir() : path_(MakeScratchFolder("orvane-project")) {
  // Without a folder nothing is copied or made and the platform is left as it was.
  if (path_.empty()) return;
  std::error_code ec;
  fs::copy_file(ORVANE_SCREEN_UIR, fs::path(path_) / "screen.uir", ec);
  if (ec) ADD_FAILURE() << "cannot copy " << ORVANE_SCREEN_UIR << ": " << ec.message();
  fs::create_directory(fs::path(path_) / "dati");
  fs::create_directory(fs::path(path_) / "ports");
  platform::SetProjectDirForTesting(path_);
}

ProjectDir::~ProjectDir() {
  platform::SetProjectDirForTesting("");
  RemoveScratchFolder(path_);
}

void ProjectDir::linkPort(int n, const std::string& device) const {
  const fs::path link = fs::path(path_) / "ports" / ("com" + std::to_string(n));
  std::error_code ec;
  // An old link of that name is removed first, since create_symlink fails on an existing path; a
  // failed remove is not reported, as create_symlink overwrites ec.
  fs::remove(link, ec);
  fs::create_symlink(device, link, ec);
  if (ec) ADD_FAILURE() << "cannot link " << link << " to " << device << ": " << ec.message();
}

}  // namespace testing_support
