#include "sim_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

// Generous: the simulator answers at once; these only bound a hang of a broken build.
constexpr int kReadyWaitMs = 5000;
constexpr int kAnswerWaitMs = 5000;
constexpr int kQuitWaitMs = 2000;

void Fail(const std::string& why) {
  if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
    ADD_FAILURE() << "orvane-sim: " << why;
    return;
  }
  std::fprintf(stderr, "orvane-sim: %s\n", why.c_str());
  std::abort();
}

long MsLeft(const timespec& deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (deadline.tv_sec - now.tv_sec) * 1000 + (deadline.tv_nsec - now.tv_nsec) / 1000000;
}

timespec DeadlineIn(int ms) {
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  at.tv_sec += ms / 1000;
  at.tv_nsec += static_cast<long>(ms % 1000) * 1000000;
  if (at.tv_nsec >= 1000000000) {
    at.tv_sec += 1;
    at.tv_nsec -= 1000000000;
  }
  return at;
}

// One line from `fd` (without its newline), read a byte at a time so nothing of the next line
// is taken; false at the end of the stream or when the time runs out.
bool ReadLine(int fd, int waitMs, std::string& line) {
  line.clear();
  const timespec deadline = DeadlineIn(waitMs);
  for (;;) {
    const long left = MsLeft(deadline);
    if (left <= 0) return false;
    pollfd in{fd, POLLIN, 0};
    const int ready = poll(&in, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
}

// Waits until the child's end of the answer pipe closes (it has exited), then reaps it.
bool Reap(int pid, int fromSim, int waitMs) {
  const timespec deadline = DeadlineIn(waitMs);
  char sink[256];
  while (fromSim >= 0 && MsLeft(deadline) > 0) {
    pollfd in{fromSim, POLLIN, 0};
    if (poll(&in, 1, static_cast<int>(MsLeft(deadline))) <= 0) break;
    if (read(fromSim, sink, sizeof(sink)) <= 0) break;
  }
  int status = 0;
  while (MsLeft(deadline) > 0) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    pollfd none{-1, 0, 0};
    poll(&none, 1, 10);  // the child is past closing its output; it is gone within moments
  }
  return false;
}

}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) {
  // A simulator that died must not take the test down with SIGPIPE on the next control line.
  signal(SIGPIPE, SIG_IGN);
  char logTemplate[] = "/tmp/orvane-sim-XXXXXX.log";
  const int logFd = mkstemps(logTemplate, 4);
  if (logFd < 0) {
    Fail("cannot create the frame log");
    return;
  }
  close(logFd);
  logPath_ = logTemplate;

  std::vector<std::string> all = {ORVANE_SIM_PATH, "--log", logPath_};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    Fail("cannot create pipes");
    return;
  }
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls until exec. The simulator outlives a closed standard input
    // on purpose, so it must follow its parent instead.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toSim_ = in[1];
  fromSim_ = out[0];
  if (pid_ < 0) {
    Fail("cannot fork");
    return;
  }
  std::string line;
  if (!ReadLine(fromSim_, kReadyWaitMs, line) || line.rfind("ready ", 0) != 0) {
    Fail("did not report ready (" + line + ")");
    return;
  }
  ptyPath_ = line.substr(6);
}

void SimProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

SimProcess::~SimProcess() {
  if (pid_ > 0) {
    const std::string quit = "quit\n";
    if (write(toSim_, quit.data(), quit.size()) < 0 || !Reap(pid_, fromSim_, kQuitWaitMs)) {
      ::kill(pid_, SIGTERM);
      if (!Reap(pid_, fromSim_, kQuitWaitMs)) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
  }
  if (toSim_ >= 0) close(toSim_);
  if (fromSim_ >= 0) close(fromSim_);
  if (!logPath_.empty()) unlink(logPath_.c_str());
}

std::string SimProcess::command(const std::string& line) {
  const std::string sent = line + "\n";
  std::string answer;
  if (toSim_ < 0 || write(toSim_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size()) ||
      !ReadLine(fromSim_, kAnswerWaitMs, answer)) {
    Fail("no answer to \"" + line + "\"");
    return "error no answer";
  }
  return answer;
}

std::vector<std::vector<std::uint8_t>> SimProcess::receivedFrames() {
  std::vector<std::vector<std::uint8_t>> frames;
  std::ifstream log(logPath_);
  std::string text;
  while (std::getline(log, text)) {
    std::istringstream hex(text);
    std::vector<std::uint8_t> frame;
    unsigned byte = 0;
    while (hex >> std::hex >> byte) frame.push_back(static_cast<std::uint8_t>(byte));
    frames.push_back(std::move(frame));
  }
  return frames;
}

void SimProcess::clearReceivedFrames() {
  const std::string answer = command("clear-log");
  if (answer != "ok") Fail("clear-log answered \"" + answer + "\"");
}

}  // namespace testing_support
