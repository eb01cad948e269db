// Start-up of orvane-user as the operator sees it, against Qt's "Hello world!" (minimal_qt_app)
// painted in a window of the same size, both started the same way: a fresh process, offscreen,
// which reports its first paint - the first flush of its window, not the expose before it - and
// quits (see first_show.h). orvane-user reports MAIN's first paint, then clicks "Parameters" at the
// first chance and reports PARAM painted in front (orvane_user_shown.cpp); its peak memory is
// taken with PARAM shown. A third run of orvane-user clicks at an operator's pace instead, a
// quarter of a second after MAIN's first paint, and gives the wait from that click to PARAM painted
// (no target: it shows what the start-up left for the click once an operator could have made it).
//
// The three runs take turns, one round at a time, so that load from other processes hits them
// alike; each ratio is taken within a round, reported as the median and the 90th percentile of the
// rounds, beside the milliseconds of each program.
// Targets (medians): MAIN's first paint <= 1.3x the baseline's first paint, PARAM painted after
// the click <= 1.5x it, peak memory (max RSS) with PARAM shown <= 1.5x the baseline's.
// Run by hand: build/bin/startup_bench [rounds, default 15]. Exit status 1 when a target is missed.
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
#include <utility>
#include <vector>

#include "figures.h"

namespace {

using bench_support::LoadAverage;
using bench_support::Median;
using bench_support::Percentile;

constexpr double kMainTarget = 1.3;
constexpr double kParamTarget = 1.5;
constexpr double kMemoryTarget = 1.5;
constexpr int kWarmUpRuns = 2;
constexpr int kDefaultRuns = 15;
constexpr int kShowDeadlineMs = 30'000;
constexpr const char* kOperatorPaceMs = "250";

struct Sample {
  double painted = 0.0;  // seconds to the first paint
  double param = 0.0;    // seconds to PARAM painted after the click (orvane-user only)
  double clicked = 0.0;  // seconds to a click made at an operator's pace
  std::string size;      // of the painted window, "<width>x<height>"
  int libraries = 0;     // shared libraries mapped at the first paint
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
      if (line.rfind("libraries ", 0) == 0) {
        sample.libraries = std::atoi(line.c_str() + 10);
      } else if (line.rfind("painted ", 0) == 0) {
        sample.painted = now;
        sample.size = line.substr(8);
      } else if (line == "param") {
        sample.param = now;
      } else if (line == "clicked") {
        sample.clicked = now;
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
  Series(const char* name, std::string program, std::string argument = {})
      : name(name), program(std::move(program)), argument(std::move(argument)) {}

  const char* name;
  std::string program;
  std::string argument;
  std::vector<double> painted;
  std::vector<double> param;
  std::vector<double> clickToParam;
  std::vector<double> maxRssKb;
  int libraries = 0;
};

void PrintMilliseconds(const char* what, const std::vector<double>& values) {
  std::printf("    %-26s median %7.1f ms   p90 %7.1f ms\n", what, Median(values) * 1000.0,
              Percentile(values, 90) * 1000.0);
}

// Each round's `ours` over its `baseline`.
std::vector<double> RoundRatios(const std::vector<double>& ours,
                                const std::vector<double>& baseline) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / baseline[i]);
  return ratios;
}

bool PrintRatio(const char* what, const std::vector<double>& ratios, double target) {
  const double median = Median(ratios);
  std::printf("  %-34s median %.2f  p90 %.2f  (target <= %.1f)  %s\n", what, median,
              Percentile(ratios, 90), target, median <= target ? "ok" : "MISSED");
  return median <= target;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
  Series orvane("orvane-user", ORVANE_USER_SHOWN_PATH);
  // The baseline paints a window of MAIN's first size.
  const Sample first = RunOnce(orvane.program, "");
  if (!first.ok) {
    std::fprintf(stderr, "orvane-user did not paint its window and quit\n");
    return 2;
  }
  Series baseline("Qt Hello world (baseline)", MINIMAL_QT_APP_PATH, first.size);
  Series paced("orvane-user, clicked at an operator's pace", ORVANE_USER_SHOWN_PATH,
               kOperatorPaceMs);
  const double loadBefore = LoadAverage();
  for (int run = 0; run < kWarmUpRuns + runs; ++run) {
    // Alternated: the program that starts a round changes with every round.
    std::vector<Series*> order = {&baseline, &orvane, &paced};
    std::rotate(order.begin(), order.begin() + run % 3, order.end());
    for (Series* s : order) {
      const Sample sample = RunOnce(s->program, s->argument);
      const bool clicks = s != &baseline;
      if (!sample.ok || (clicks && sample.param == 0.0) || (s == &paced && sample.clicked == 0.0)) {
        std::fprintf(stderr, "%s did not paint its window and quit\n", s->name);
        return 2;
      }
      if (run < kWarmUpRuns) continue;
      s->libraries = sample.libraries;
      s->painted.push_back(sample.painted);
      s->param.push_back(sample.param);
      s->clickToParam.push_back(sample.param - sample.clicked);
      s->maxRssKb.push_back(static_cast<double>(sample.maxRssKb));
    }
  }

  std::printf("%d rounds (offscreen), window %s, load average %.2f before, %.2f after\n", runs,
              first.size.c_str(), loadBefore, LoadAverage());
  std::printf("  %s, max RSS %.1f MB, %d shared libraries at the first paint\n", baseline.name,
              Median(baseline.maxRssKb) / 1024.0, baseline.libraries);
  PrintMilliseconds("to the first paint", baseline.painted);
  std::printf("  %s, max RSS with PARAM shown %.1f MB, %d shared libraries at MAIN's first paint\n",
              orvane.name, Median(orvane.maxRssKb) / 1024.0, orvane.libraries);
  PrintMilliseconds("to MAIN's first paint", orvane.painted);
  PrintMilliseconds("to PARAM painted (click)", orvane.param);
  std::printf("  %s, %s ms after MAIN's first paint\n", paced.name, kOperatorPaceMs);
  PrintMilliseconds("from the click to PARAM", paced.clickToParam);
  bool met =
      PrintRatio("MAIN's first paint", RoundRatios(orvane.painted, baseline.painted), kMainTarget);
  met &= PrintRatio("PARAM painted after the click", RoundRatios(orvane.param, baseline.painted),
                    kParamTarget);
  met &= PrintRatio("peak memory with PARAM shown", RoundRatios(orvane.maxRssKb, baseline.maxRssKb),
                    kMemoryTarget);
  return met ? 0 : 1;
}
