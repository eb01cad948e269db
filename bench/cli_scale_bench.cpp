// orvane-cli with many units at once: `read` of 1, 4, 16 and 32 simulated units at 19200 baud
// (one orvane-sim each, line-rate emulation on), the program spawned and waited for. Each unit
// has a thread and a link of its own, so the wall time of 32 should stay near that of one, and
// the program's processor time per unit should not grow with the count.
//
// Run: build/bin/cli_scale_bench [repeats]   Targets: wall(32) <= 1.2 x wall(1); CPU per unit
// at 32 <= 1.2 x CPU per unit at 1 (medians of the repeats, default 3).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "figures.h"
#include "sim_process.h"

extern char** environ;

namespace {

constexpr int kUnitCounts[] = {1, 4, 16, 32};
constexpr int kMaxUnits = 32;
constexpr double kTarget = 1.2;

struct Run {
  double wall = 0.0;
  double cpu = 0.0;  // user + system of the whole program, every thread
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// One `orvane-cli read` of the first `count` units into `folder`; false when it did not succeed.
bool ReadUnits(const std::vector<std::unique_ptr<testing_support::SimProcess>>& sims, int count,
               const std::string& folder, Run* run) {
  // One unit's -o is its file, several units' a folder.
  const std::string output = folder + "/" + std::to_string(count) + (count == 1 ? ".prd" : "");
  std::vector<std::string> args = {ORVANE_CLI_PATH, "read", "--force", "-o", output};
  for (int i = 0; i < count; ++i) {
    args.push_back("--port");
    args.push_back(sims[static_cast<std::size_t>(i)]->ptyPath());
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  int status = 0;
  rusage usage{};
  const bool ran = posix_spawn(&pid, ORVANE_CLI_PATH, &quiet, nullptr, argv.data(), environ) == 0 &&
                   wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  run->wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run->cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return ran;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<std::unique_ptr<testing_support::SimProcess>> sims;
  for (int i = 0; i < kMaxUnits; ++i) {
    const std::string serial = "0:" + std::to_string(1000 + i);
    sims.push_back(std::make_unique<testing_support::SimProcess>(
        std::vector<std::string>{"--baud", "19200", "--serial", serial}));
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cli-scale-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);

  std::printf("units  wall median [s]  x one unit  CPU per unit [ms]  x one unit\n");
  double wallOne = 0.0, cpuOne = 0.0, wallLast = 0.0, cpuLast = 0.0;
  for (const int count : kUnitCounts) {
    std::vector<double> walls, cpus;
    for (int r = 0; r < repeats; ++r) {
      Run run;
      if (!ReadUnits(sims, count, folder.string(), &run)) {
        std::fprintf(stderr, "cli_scale_bench: the read of %d units failed\n", count);
        std::filesystem::remove_all(folder);
        return 1;
      }
      walls.push_back(run.wall);
      cpus.push_back(run.cpu / count);
    }
    wallLast = bench_support::Median(walls);
    cpuLast = bench_support::Median(cpus);
    if (count == 1) wallOne = wallLast, cpuOne = cpuLast;
    std::printf("%5d  %15.3f  %10.2f  %17.2f  %10.2f\n", count, wallLast, wallLast / wallOne,
                cpuLast * 1000, cpuLast / cpuOne);
  }
  std::filesystem::remove_all(folder);
  const bool wallMet = wallLast <= kTarget * wallOne;
  const bool cpuMet = cpuLast <= kTarget * cpuOne;
  std::printf("target: wall(32) <= %.1f x wall(1): %s; CPU per unit at 32 <= %.1f x at 1: %s\n",
              kTarget, wallMet ? "met" : "NOT met", kTarget, cpuMet ? "met" : "NOT met");
  return wallMet && cpuMet ? 0 : 1;
}
