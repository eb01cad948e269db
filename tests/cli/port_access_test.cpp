// A port that is there but not the user's to open: orvane-cli names it with the group that may
// open it, and tells "permission denied" apart from "in use" and "no such device".
//
// Root opens any device whatever its mode, so when the tests run as root the program runs as the
// user nobody (setpriv); as any other user it runs as that user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "link/link.h"
#include "port_choice.h"
#include "sim_process.h"

using testing_support::SimProcess;
namespace fs = std::filesystem;

namespace {

constexpr gid_t kDialout = 20;  // Debian's group of the serial ports

struct CliRun {
  int code;
  std::string out, err;
};

std::string Text(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PortAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvane-port-access-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // A portable copy the unprivileged user can run and write beside, with ports/com7 -> the pty.
    fs::create_directories(dir_ / "bin" / "ports");
    std::ofstream(dir_ / "bin" / "screen.uir").flush();
    fs::copy_file(ORVANE_CLI_PATH, dir_ / "bin" / "orvane-cli");
    fs::create_symlink(sim_.ptyPath(), dir_ / "bin" / "ports" / "com7");
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(dir_ / "bin", fs::perms::all);
    // The device stays its owner's and its group's: everybody else is refused.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(sim_.ptyPath().c_str(), 0, kDialout), 0);
      ASSERT_EQ(chmod(sim_.ptyPath().c_str(), 0660), 0);
    } else {
      ASSERT_EQ(chmod(sim_.ptyPath().c_str(), 0060), 0);  // not even its owner
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  CliRun Cli(const std::string& args, bool unprivileged = true) {
    std::string command = (dir_ / "bin" / "orvane-cli").string() + " " + args;
    if (unprivileged && geteuid() == 0)
      command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
    command += " >" + (dir_ / "out").string() + " 2>" + (dir_ / "err").string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Text(dir_ / "out"), Text(dir_ / "err")};
  }

  SimProcess sim_;
  fs::path dir_;
};

TEST_F(PortAccess, ADeniedPortIsNamedWithItsGroupAndRefusedAsPermissionDenied) {
  const std::string group = testing_support::GroupOf(sim_.ptyPath());
  if (geteuid() == 0) {
    ASSERT_EQ(group, "dialout");
  }

  const CliRun ports = Cli("ports");
  EXPECT_EQ(ports.code, 0) << ports.err;
  EXPECT_NE(("\n" + ports.out).find("\nCOM7 (no access: join group " + group + ")\n"),
            std::string::npos)
      << ports.out;
  EXPECT_EQ(("\n" + ports.out).find("\nCOM7\n"), std::string::npos) << ports.out;

  for (const std::string& port : {std::string("COM7"), sim_.ptyPath()}) {
    const CliRun info = Cli("info --port " + port);
    EXPECT_EQ(info.code, 3);
    EXPECT_EQ(info.err, "orvane-cli: cannot open " + port + ": permission denied (join the group " +
                            group + ": sudo adduser $USER " + group + ", then log in again)\n");
  }
}

TEST_F(PortAccess, InUseAndNoSuchDeviceAreToldApart) {
  ASSERT_EQ(chmod(sim_.ptyPath().c_str(), 0666), 0);
  {
    const auto held = devlink::OpenSerial(sim_.ptyPath());  // as another program holds it
    ASSERT_NE(held, nullptr);
    const CliRun busy = Cli("info --port " + sim_.ptyPath(), false);
    EXPECT_EQ(busy.code, 3);
    EXPECT_EQ(busy.err,
              "orvane-cli: cannot open " + sim_.ptyPath() + ": in use by another program\n");
  }
  const CliRun missing = Cli("info --port /dev/no-such-tty", false);
  EXPECT_EQ(missing.code, 3);
  EXPECT_EQ(missing.err, "orvane-cli: cannot open /dev/no-such-tty: no such device\n");
  const CliRun free = Cli("info --port COM7");
  EXPECT_EQ(free.code, 0) << free.err;
}

}  // namespace
