// Whole-file writes of the shared controller code: a file appears complete or not at all, and a
// symbolic link at the target is replaced, never written through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "device/files.h"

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

}  // namespace
