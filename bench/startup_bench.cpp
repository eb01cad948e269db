// Start-up of orvane-user to its first shown MAIN window, and its peak memory, each as a ratio
// against a minimal Qt Widgets program (minimal_qt_app: Qt's "Hello world!" button) started the
// same way: a fresh process, offscreen, which writes "shown" at the first expose of its window and
// quits (see first_show.h).
//
// Targets: start-up time <= 2.0x the minimal program's, peak memory (max RSS) <= 1.5x.
// Run by hand: build/bin/startup_bench [runs per program, default 15]. The two programs are run
// alternately and the medians compared, so that load from other processes hits both alike. Exit
// status 1 when a target is missed.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kTimeTarget = 2.0;
constexpr double kMemoryTarget = 1.5;
constexpr int kWarmUpRuns = 2;
constexpr int kDefaultRuns = 15;
constexpr int kShowDeadlineMs = 30'000;

struct Sample {
  double seconds = 0.0;
  long maxRssKb = 0;
  bool ok = false;
};

// Waits for the "shown" line on `fd`; false at end of file or after the deadline.
bool AwaitShown(int fd) {
  std::string seen;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kShowDeadlineMs);
  char buffer[256];
  while (seen.find("shown\n") == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

Sample RunOnce(const std::string& program) {
  Sample sample;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return sample;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return sample;
  }
  const bool shown = AwaitShown(out[0]);
  sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!shown) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  close(out[0]);
  sample.maxRssKb = usage.ru_maxrss;  // kilobytes on Linux
  sample.ok = shown && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return sample;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Series {
  const char* name;
  std::string program;
  std::vector<double> seconds;
  std::vector<long> maxRssKb;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
  Series programs[] = {{"Qt Hello world (baseline)", MINIMAL_QT_APP_PATH, {}, {}},
                       {"orvane-user", ORVANE_USER_SHOWN_PATH, {}, {}}};
  for (int run = 0; run < kWarmUpRuns + runs; ++run) {
    for (Series& s : programs) {
      const Sample sample = RunOnce(s.program);
      if (!sample.ok) {
        std::fprintf(stderr, "%s did not show its window and quit\n", s.name);
        return 2;
      }
      if (run < kWarmUpRuns) continue;
      s.seconds.push_back(sample.seconds);
      s.maxRssKb.push_back(sample.maxRssKb);
    }
  }

  std::printf("%d runs each, medians (offscreen, to the first shown window)\n", runs);
  for (const Series& s : programs) {
    std::printf("  %-28s %8.1f ms   max RSS %7.1f MB\n", s.name, Median(s.seconds) * 1000.0,
                Median(s.maxRssKb) / 1024.0);
  }
  const double timeRatio = Median(programs[1].seconds) / Median(programs[0].seconds);
  const double memoryRatio =
      static_cast<double>(Median(programs[1].maxRssKb)) / Median(programs[0].maxRssKb);
  std::printf("  start-up time ratio %.2f (target <= %.1f)  %s\n", timeRatio, kTimeTarget,
              timeRatio <= kTimeTarget ? "ok" : "MISSED");
  std::printf("  peak memory ratio   %.2f (target <= %.1f)  %s\n", memoryRatio, kMemoryTarget,
              memoryRatio <= kMemoryTarget ? "ok" : "MISSED");
  return timeRatio <= kTimeTarget && memoryRatio <= kMemoryTarget ? 0 : 1;
}
