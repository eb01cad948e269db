// Start-up of orvane-user to the first paint of MAIN, and its peak memory, each as a ratio against
// Qt's "Hello world!" (minimal_qt_app) painted in a window of the same size, both started the same
// way: a fresh process, offscreen, which reports its first paint - the first flush of its window,
// not the expose before it - and quits (see first_show.h). orvane-user also reports when PARAM is
// built, right after that first paint: the second figure.
//
// Targets: first paint <= 1.5x the baseline's, peak memory (max RSS) <= 1.5x.
// Run by hand: build/bin/startup_bench [runs per program, default 15]. The two programs are run
// alternately and the medians compared, so that load from other processes hits both alike; the
// spread (lowest and highest run) is printed too. Exit status 1 when a target is missed.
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

#include "figures.h"

namespace {

using bench_support::Median;

constexpr double kTimeTarget = 1.5;
constexpr double kMemoryTarget = 1.5;
constexpr int kWarmUpRuns = 2;
constexpr int kDefaultRuns = 15;
constexpr int kShowDeadlineMs = 30'000;

struct Sample {
  double painted = 0.0;  // seconds to the first paint
  double param = 0.0;    // seconds to PARAM built (orvane-user only)
  std::string size;      // of the painted window, "<width>x<height>"
  long maxRssKb = 0;
  bool ok = false;
};

// Reads the probe's report lines from `fd` until end of file or the deadline, timing each.
void ReadReport(int fd, std::chrono::steady_clock::time_point start, Sample& sample) {
  std::string seen;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kShowDeadlineMs);
  char buffer[256];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seen.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = seen.find('\n')) != std::string::npos) {
      const std::string line = seen.substr(0, end);
      seen.erase(0, end + 1);
      if (line.rfind("painted ", 0) == 0) {
        sample.painted = now;
        sample.size = line.substr(8);
      } else if (line == "param") {
        sample.param = now;
      }
    }
  }
}

Sample RunOnce(const std::string& program, const std::string& argument) {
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
    const char* arg = argument.empty() ? nullptr : argument.c_str();
    execl(program.c_str(), program.c_str(), arg, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return sample;
  }
  ReadReport(out[0], start, sample);
  int status = 0;
  rusage usage{};
  if (sample.painted == 0.0) kill(pid, SIGKILL);
  wait4(pid, &status, 0, &usage);
  close(out[0]);
  sample.maxRssKb = usage.ru_maxrss;  // kilobytes on Linux
  sample.ok = sample.painted > 0.0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return sample;
}

struct Series {
  const char* name;
  std::string program;
  std::vector<double> painted;
  std::vector<double> param;
  std::vector<long> maxRssKb;
};

void PrintSeconds(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("    %-22s median %7.1f ms   (%.1f - %.1f)\n", what, Median(values) * 1000.0,
              values.front() * 1000.0, values.back() * 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
  Series baseline{"Qt Hello world (baseline)", MINIMAL_QT_APP_PATH, {}, {}, {}};
  Series orvane{"orvane-user", ORVANE_USER_SHOWN_PATH, {}, {}, {}};
  // The baseline paints a window of MAIN's first size.
  const Sample first = RunOnce(orvane.program, "");
  if (!first.ok) {
    std::fprintf(stderr, "orvane-user did not paint its window and quit\n");
    return 2;
  }
  for (int run = 0; run < kWarmUpRuns + runs; ++run) {
    for (Series* s : {&baseline, &orvane}) {
      const Sample sample = RunOnce(s->program, s == &baseline ? first.size : "");
      if (!sample.ok || (s == &orvane && sample.param == 0.0)) {
        std::fprintf(stderr, "%s did not paint its window and quit\n", s->name);
        return 2;
      }
      if (run < kWarmUpRuns) continue;
      s->painted.push_back(sample.painted);
      s->param.push_back(sample.param);
      s->maxRssKb.push_back(sample.maxRssKb);
    }
  }

  std::printf("%d runs each (offscreen), window %s\n", runs, first.size.c_str());
  for (const Series* s : {&baseline, &orvane}) {
    std::printf("  %s, max RSS %.1f MB\n", s->name, Median(s->maxRssKb) / 1024.0);
    PrintSeconds("to the first paint", s->painted);
    if (s == &orvane) PrintSeconds("to PARAM built", s->param);
  }
  const double timeRatio = Median(orvane.painted) / Median(baseline.painted);
  const double paramRatio = Median(orvane.param) / Median(baseline.painted);
  const double memoryRatio =
      static_cast<double>(Median(orvane.maxRssKb)) / Median(baseline.maxRssKb);
  std::printf("  first paint ratio   %.2f (target <= %.1f)  %s\n", timeRatio, kTimeTarget,
              timeRatio <= kTimeTarget ? "ok" : "MISSED");
  std::printf("  PARAM built ratio   %.2f\n", paramRatio);
  std::printf("  peak memory ratio   %.2f (target <= %.1f)  %s\n", memoryRatio, kMemoryTarget,
              memoryRatio <= kMemoryTarget ? "ok" : "MISSED");
  return timeRatio <= kTimeTarget && memoryRatio <= kMemoryTarget ? 0 : 1;
}
