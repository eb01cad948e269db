// The scratch folder, the parameter-file offsets and the way of running orvane-cli shared by the
// tests that run it as a script would.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sim_process.h"

extern char** environ;

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace cli_fixture {

using testing_support::SimProcess;

// Offsets in a parameter file: PARAM record at 16 (972 bytes), mask at 1064 (130 bytes).
constexpr std::size_t kParamAt = 16, kParamSize = 972;
constexpr std::size_t kMaskAt = 1064, kMaskSize = 130;
// PARAM rows 2 and 3: NUMvDriverOn and NUMvDriverOff, one byte each at record offsets 2 and 3.
constexpr std::size_t kDriverOnRow = 2, kDriverOnAt = kParamAt + 2, kDriverOffAt = kParamAt + 3;

inline Bytes FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string FileText(const fs::path& path) {
  const Bytes bytes = FileBytes(path);
  return std::string(bytes.begin(), bytes.end());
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

  // Starts the program with `args`; its output goes to files of the scratch folder, or its
  // standard output to `stdoutPath` when one is given. A `prefix` (a shell running `ulimit`,
  // say) runs first and then executes the program with its arguments. After ShortenWaits() the
  // program runs with the test-only factor on its link time-out and reply wait.
  pid_t Start(std::vector<std::string> args, const std::string& tag, const char* program,
              const std::string& stdoutPath = "", std::vector<std::string> prefix = {}) {
    args.insert(args.begin(), program);
    args.insert(args.begin(), prefix.begin(), prefix.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = stdoutPath.empty() ? (dir / (tag + ".out")).string() : stdoutPath;
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / (tag + ".err")).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    if (shortWaits) env.emplace_back("ORVANE_TEST_WAIT_SCALE=0.2");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  // Waits for the program; one still running after `limit` is killed and fails the test, so
  // that a command that hangs shows as a failure, not as a test that never ends.
  CliRun Finish(pid_t pid, const std::string& tag,
                std::chrono::seconds limit = std::chrono::seconds(60)) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << tag << " still runs after " << limit.count() << " s";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const Bytes out = FileBytes(dir / (tag + ".out"));
    const Bytes err = FileBytes(dir / (tag + ".err"));
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
            std::string(err.begin(), err.end())};
  }
  CliRun Cli(const std::vector<std::string>& args, const char* program = ORVANE_CLI_PATH) {
    return Finish(Start(args, "run", program), "run");
  }

  // Looks every 20 ms until `done` holds; the bound only ends a failing case.
  static bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
  }

  // Runs `live` with no end of its own and interrupts it, as an operator does, once `enough`
  // says the lines it has written (to live.out, or its --csv files) hold what the test looks at;
  // the bound only turns a monitor that never writes them into a failure.
  CliRun LiveUntil(std::vector<std::string> args, const std::function<bool()>& enough) {
    args.insert(args.begin(), "live");
    const pid_t pid = Start(args, "live", ORVANE_CLI_PATH);
    WaitUntil(enough);
    kill(pid, SIGINT);
    return Finish(pid, "live");
  }

  std::string File(const std::string& name) const { return (dir / name).string(); }

  // Reads the simulator's unit into `name`; fails the test when the read does not succeed.
  Bytes ReadUnit(SimProcess& sim, const std::string& name) {
    const CliRun run = Cli({"read", "--port", sim.ptyPath(), "-o", File(name)});
    EXPECT_EQ(run.code, 0) << run.err;
    return FileBytes(File(name));
  }

  // For the failures: a silent controller costs a fifth of the program's waits.
  void ShortenWaits() { shortWaits = true; }

  fs::path dir;
  bool shortWaits = false;
};

inline std::vector<Bytes> FramesOf(SimProcess& sim, std::uint8_t command) {
  std::vector<Bytes> found;
  for (const Bytes& f : sim.receivedFrames())
    if (f.size() >= 7 && f[3] == command) found.push_back(f);
  return found;
}

}  // namespace cli_fixture
