// The file operations of the shared controller code on a real file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "device/files.h"
#include "project_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProjectDir;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A symbolic link or a folder where the program keeps a file of its own is refused by every
// operation on it, and nothing it points to is read, written or removed.
TEST(DeviceFiles, OwnFilesAreNeverReachedThroughALink) {
  ProjectDir dir;
  const std::string outside = dir.file("outside.bin");
  std::ofstream(outside, std::ios::binary) << "target";
  const std::string path = dir.file("dati/P_SN000001234.tmp");
  const struct {
    const char* what;
    void (*plant)(const std::string& path, const std::string& outside);
  } cases[] = {
      {"a link to a file",
       [](const std::string& p, const std::string& o) { fs::create_symlink(o, p); }},
      {"a link to nothing",
       [](const std::string& p, const std::string& o) { fs::create_symlink(o + ".new", p); }},
      {"a folder", [](const std::string& p, const std::string&) { fs::create_directory(p); }},
  };
  const char fresh[6] = {'b', 'a', 'c', 'k', 'u', 'p'};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant(path, outside);
    char six[6] = {};
    EXPECT_FALSE(device::ReadRegularFileBytes(path.c_str(), six, sizeof six));
    EXPECT_FALSE(device::ReplaceRegularFile(path.c_str(), fresh, sizeof fresh));
    EXPECT_FALSE(device::RemoveRegularFile(path.c_str()));
    EXPECT_EQ(Contents(outside), "target");
    EXPECT_FALSE(fs::exists(outside + ".new"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
    fs::remove(path);
  }
  EXPECT_TRUE(fs::is_empty(dir.file("dati"))) << "no temporary file is left";

  ASSERT_TRUE(device::ReplaceRegularFile(path.c_str(), fresh, sizeof fresh));
  EXPECT_EQ(Contents(path), "backup");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  char six[6] = {};
  EXPECT_TRUE(device::ReadRegularFileBytes(path.c_str(), six, sizeof six));
  EXPECT_EQ(std::string(six, sizeof six), "backup");
  EXPECT_TRUE(device::RemoveRegularFile(path.c_str()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

}  // namespace
