// `orvane-cli read` against the panel tool itself: after Read PARAM, Read CALIB and Read INFO the
// tool's Save writes the very file the command-line program writes from the same controller.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../gui/param_gui_env.h"
#include "app/par_files.h"
#include "port_choice.h"
#include "recording_popups.h"
#include "sim_process.h"

// posix_spawn takes the environment array explicitly, so declaring environ lets the spawned
// program inherit this test's environment.
extern char** environ;

using namespace param_env;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Returns the program's exit code, or -1 when the spawn fails or the child does not end by
// exiting; its output is not redirected and goes wherever the test's own output goes.
int RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), ORVANE_CLI_PATH);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int status = 0;
  if (posix_spawn(&pid, ORVANE_CLI_PATH, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CliAgainstThePanelTool, ReadWritesTheFileThatSaveWritesAfterTheThreeReads) {
  StartOnce();
  ResetRecords();
  testing_support::SimProcess sim({"--serial", "3:77", "--data-name", "LINE-4"});
  const std::string cliFile = Dir()->file("cli.prd");
  const std::string toolFile = Dir()->file("tool.prd");
  // The command-line read runs to completion before the panel tool opens the same pseudo-terminal,
  // so the two never hold the port at once.
  ASSERT_EQ(RunCli({"read", "--port", sim.ptyPath(), "-o", cliFile}), 0);

  testing_support::RecordingPopups popups;
  ASSERT_TRUE(testing_support::ChoosePort(*Dir(), 7, sim.ptyPath()));
  OpenCommPort();
  ASSERT_TRUE(fCommOpen);
  DoReadParam();
  DoReadCalib();
  DoReadInfo();
  CloseCommPort();
  popups.answerFile(2, toolFile);
  Store(hMainPanel, MainCtl::CBstore, platform::EVENT_COMMIT, nullptr, 0, 0);

  const Bytes tool = FileBytes(toolFile);
  // The size check comes first, so a save that wrote nothing fails as a length mismatch before the
  // byte comparison.
  ASSERT_EQ(tool.size(), 1194u);
  EXPECT_EQ(FileBytes(cliFile), tool);
  FinishOnce();
}

}  // namespace
