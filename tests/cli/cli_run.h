// orvane-cli started as a script starts it, in a scratch folder, against orvane-sim: the pieces
// every test of the program shares.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim_process.h"

extern char** environ;

namespace cli_run {

using testing_support::SimProcess;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Offsets in a parameter file: PARAM record at 16 (972 bytes), mask at 1064 (130 bytes).
constexpr std::size_t kParamAt = 16, kParamSize = 972;
constexpr std::size_t kMaskAt = 1064, kMaskSize = 130;
// PARAM rows 2 and 3: NUMvDriverOn and NUMvDriverOff, one byte each at record offsets 2 and 3.
constexpr std::size_t kDriverOnRow = 2, kDriverOnAt = kParamAt + 2, kDriverOffAt = kParamAt + 3;

inline Bytes FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A part's checksum word, low byte first: 0xFFFF minus the 16-bit sum of the bytes before it.
inline void SealPart(Bytes& file, std::size_t at, std::size_t size) {
  std::uint16_t sum = 0;
  for (std::size_t i = at; i < at + size - 2; ++i) sum = static_cast<std::uint16_t>(sum + file[i]);
  const auto word = static_cast<std::uint16_t>(0xFFFF - sum);
  file[at + size - 2] = static_cast<std::uint8_t>(word);
  file[at + size - 1] = static_cast<std::uint8_t>(word >> 8);
}

struct CliRun {
  int code;
  std::string out, err;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvane-cli-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::create_directory(dir / "backup");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts the program with `args`; its output goes to files of the scratch folder.
  pid_t Start(std::vector<std::string> args, const std::string& tag, const char* program) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / (tag + ".out")).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / (tag + ".err")).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  CliRun Finish(pid_t pid, const std::string& tag) {
    int status = 0;
    waitpid(pid, &status, 0);
    const Bytes out = FileBytes(dir / (tag + ".out"));
    const Bytes err = FileBytes(dir / (tag + ".err"));
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
            std::string(err.begin(), err.end())};
  }
  CliRun Cli(const std::vector<std::string>& args, const char* program = ORVANE_CLI_PATH) {
    return Finish(Start(args, "run", program), "run");
  }

  std::string File(const std::string& name) const { return (dir / name).string(); }

  // Reads the simulator's unit into `name`; fails the test when the read does not succeed.
  Bytes ReadUnit(SimProcess& sim, const std::string& name) {
    const CliRun run = Cli({"read", "--port", sim.ptyPath(), "-o", File(name)});
    EXPECT_EQ(run.code, 0) << run.err;
    return FileBytes(File(name));
  }

  fs::path dir;
};

}  // namespace cli_run
