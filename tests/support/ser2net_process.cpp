/*
 * Runs ser2net as a child process that serves one device on a free loopback port for the link
 * tests. The constructor finds the program, takes a port from the kernel and writes a private YAML
 * configuration. It then forks and execs ser2net in the foreground and polls the kernel's TCP
 * table until the port listens. Each failure goes through Fail and returns early. kill() reaps the
 * child and sets pid_ to -1, which leaves the destructor only the two files to remove.
 */
#include "ser2net_process.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {
namespace {

constexpr int kListenWaitMs = 5000;
constexpr const char* kSer2netPaths[] = {"/usr/sbin/ser2net", "/usr/bin/ser2net"};
constexpr const char* kMissing =
    "ser2net is not installed: the network link tests need it (scripts/setup.sh installs the "
    "Debian package ser2net)";

// Inside a test this records a failure and returns, so the caller must return on its own; outside
// a test it aborts.
void Fail(const std::string& why) {
  if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
    ADD_FAILURE() << why;
    return;
  }
  std::fprintf(stderr, "%s\n", why.c_str());
  std::abort();
}

// The first executable candidate wins; an empty string means neither is installed.
std::string Ser2netPath() {
  for (const char* path : kSer2netPaths) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

// A port nobody listens on now: the kernel's pick for a socket bound to port 0.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// Whether a socket listens on 127.0.0.1:port, read from the kernel's table so that no
// connection is made (ser2net would open the device for it).
bool Listening(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (local == wanted && state == "0A") return true;
  }
  return false;
}

const char* AccepterOf(Ser2netAccepter accepter) {
  switch (accepter) {
    case Ser2netAccepter::Rfc2217:
      return "telnet(rfc2217),tcp";
    case Ser2netAccepter::Telnet:
      return "telnet,tcp";
    case Ser2netAccepter::RawTcp:
      return "tcp";
  }
  return "tcp";
}

}  // namespace

Ser2netProcess::Ser2netProcess(const std::string& device, Ser2netAccepter accepter)
    : accepter_(accepter) {
  const std::string program = Ser2netPath();
  if (program.empty()) {
    Fail(kMissing);
    return;
  }
  port_ = FreePort();
  char configTemplate[] = "/tmp/orvane-ser2net-XXXXXX.yaml";
  // The 5 keeps the .yaml suffix out of the random part; the file is created empty and rewritten
  // below.
  const int configFd = mkstemps(configTemplate, 5);
  if (configFd < 0 || port_ == 0) {
    Fail("ser2net: cannot make its configuration or find a free port");
    return;
  }
  close(configFd);
  configPath_ = configTemplate;
  std::ofstream(configPath_) << "connection: &orvane\n"
                             << "  accepter: " << AccepterOf(accepter) << ",127.0.0.1," << port_
                             << "\n"
                             << "  connector: serialdev," << device << ",19200n81,local\n";

  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The child gets SIGTERM if the test process dies; the getppid check covers a parent that died
    // before prctl took effect.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    // -n: in the foreground, ours to end; -u: no UUCP lock files in the system's lock folder.
    execl(program.c_str(), program.c_str(), "-n", "-u", "-c", configPath_.c_str(), "-P",
          (configPath_ + ".pid").c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails; the parent then reports exit status 127 from its start-up
    // loop.
    _exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kListenWaitMs);
  while (!Listening(port_)) {
    int status = 0;
    // WNOHANG keeps the loop polling while ser2net runs; a child that was reaped gets pid_ -1, so
    // neither kill() nor the destructor signals it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      Fail("ser2net ended at start-up (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
      return;
    }
    // A timeout leaves the child running, and the destructor ends it.
    if (std::chrono::steady_clock::now() > until) {
      Fail("ser2net does not listen on 127.0.0.1:" + std::to_string(port_));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Ser2netProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

Ser2netProcess::~Ser2netProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!configPath_.empty()) {
    unlink(configPath_.c_str());
    unlink((configPath_ + ".pid").c_str());
  }
}

std::string Ser2netProcess::linkName() const {
  const char* scheme = accepter_ == Ser2netAccepter::RawTcp ? "tcp://" : "rfc2217://";
  return scheme + std::string("127.0.0.1:") + std::to_string(port_);
}

}  // namespace testing_support
