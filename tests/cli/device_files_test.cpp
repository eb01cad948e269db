// Whole-file writes of the shared controller code: a file appears complete or not at all, and a
// symbolic link at the target is replaced, never written through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "device/files.h"
#include "device/line_file.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DeviceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvane-files-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(DeviceFiles, ASymbolicLinkAtTheTargetIsReplacedAndItsTargetLeftAlone) {
  std::ofstream(dir / "elsewhere") << "keep me";
  fs::create_symlink(dir / "elsewhere", dir / "P_SN000001234.tmp");
  const std::string path = (dir / "P_SN000001234.tmp").string();
  ASSERT_TRUE(device::WriteFileAtomically(path.c_str(), "abc", 3));
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(Contents(path), "abc");
  EXPECT_EQ(Contents(dir / "elsewhere"), "keep me");
}

TEST_F(DeviceFiles, KeepRefusesAnExistingFileAndLeavesNoTemporaryBehind) {
  const std::string path = (dir / "unit.prd").string();
  std::ofstream(path) << "old";
  EXPECT_FALSE(device::WriteFileAtomically(path.c_str(), "new", 3, device::Existing::Keep));
  EXPECT_EQ(Contents(path), "old");
  EXPECT_TRUE(device::WriteFileAtomically(path.c_str(), "new", 3, device::Existing::Replace));
  EXPECT_EQ(Contents(path), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
  // A folder that does not exist: nothing written, nothing left.
  const std::string missing = (dir / "no" / "unit.prd").string();
  EXPECT_FALSE(device::WriteFileAtomically(missing.c_str(), "x", 1));
}

TEST_F(DeviceFiles, AReadWantsEveryByteAskedFor) {
  const std::string path = (dir / "short").string();
  std::ofstream(path) << "1234";
  char bytes[8] = {};
  EXPECT_TRUE(device::ReadFileBytes(path.c_str(), bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "1234");
  EXPECT_FALSE(device::ReadFileBytes(path.c_str(), bytes, 5));
  EXPECT_FALSE(device::ReadFileBytes((dir / "none").c_str(), bytes, 1));
}

// A symbolic link or a folder where the program keeps a file of its own is refused by every
// operation on it, and nothing it points to is read, written or removed.
TEST_F(DeviceFiles, OwnFilesAreNeverReachedThroughALink) {
  const fs::path outside = dir / "outside.bin";
  std::ofstream(outside, std::ios::binary) << "target";
  const fs::path path = dir / "P_SN000001234.tmp";
  const struct {
    const char* what;
    void (*plant)(const fs::path& path, const fs::path& outside);
  } cases[] = {
      {"a link to a file", [](const fs::path& p, const fs::path& o) { fs::create_symlink(o, p); }},
      {"a link to nothing",
       [](const fs::path& p, const fs::path& o) { fs::create_symlink(o.string() + ".new", p); }},
      {"a folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }},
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
    EXPECT_FALSE(fs::exists(outside.string() + ".new"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
    fs::remove(path);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "no temporary file is left beside the outside file";

  ASSERT_TRUE(device::ReplaceRegularFile(path.c_str(), fresh, sizeof fresh));
  EXPECT_EQ(Contents(path), "backup");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  char six[6] = {};
  EXPECT_TRUE(device::ReadRegularFileBytes(path.c_str(), six, sizeof six));
  EXPECT_EQ(std::string(six, sizeof six), "backup");
  EXPECT_TRUE(device::RemoveRegularFile(path.c_str()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

// A pipe or a device where a file is read, a pipe where one is replaced or recorded to, is
// refused at once (never
// waited on for a writer or a reader) and stays what it was; a link is replaced by the new file
// and what it points to is left alone.
TEST_F(DeviceFiles, PipesAndDevicesAreRefusedWithoutWaitingAndLinksNeverFollowed) {
  const std::string pipe = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  // A reader on the pipe: a write to it would otherwise be refused for want of one.
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  char bytes[4] = {};
  for (const std::string& path : {pipe, std::string("/dev/zero")})
    EXPECT_FALSE(device::ReadFileBytes(path.c_str(), bytes, 1)) << path;
  // Only the pipe is offered for writing: a device is no place for a test to try.
  EXPECT_FALSE(device::WriteFileAtomically(pipe.c_str(), "abc", 3));
  device::LineFile refused;
  EXPECT_FALSE(refused.open(pipe));
  close(reader);
  EXPECT_TRUE(fs::is_fifo(pipe));

  std::ofstream(dir / "elsewhere") << "keep me";
  const fs::path link = dir / "run.csv";
  fs::create_symlink(dir / "elsewhere", link);
  device::LineFile lines;
  ASSERT_TRUE(lines.open(link.string()));
  lines.append("a,b\n");
  lines.close();
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
  EXPECT_EQ(Contents(link), "a,b\n");
  EXPECT_EQ(Contents(dir / "elsewhere"), "keep me");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 3) << "no temporary file is left";
}

}  // namespace
