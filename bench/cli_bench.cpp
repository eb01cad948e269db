// orvane-cli: the start-up of the program (`orvane-cli --help`, spawned and waited for), and the
// shared transfer it runs, read + send of PARAM against orvane-sim at 19200 baud, as a ratio to
// the wire time of every byte exchanged in both directions (10 bits a byte, 8N1).
//
// Run: build/bin/cli_bench        Targets: start-up under 20 ms; ratio <= 1.05.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/records.h"
#include "device/block_transfer.h"
#include "device/open_link.h"
#include "sim_process.h"
#include "wire_session.h"

extern char** environ;

using bench_support::kSerialBaud;
using bench_support::WireBytes;
using bench_support::WireSeconds;
using Clock = std::chrono::steady_clock;

namespace {

void StartUp(benchmark::State& state) {
  char program[] = ORVANE_CLI_PATH;
  char help[] = "--help";
  char* argv[] = {program, help, nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  double childCpu = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    int status = 0;
    rusage usage{};
    if (posix_spawn(&pid, program, &quiet, nullptr, argv, environ) != 0 ||
        wait4(pid, &status, 0, &usage) != pid || status != 0) {
      state.SkipWithError("orvane-cli --help did not run");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    childCpu += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  posix_spawn_file_actions_destroy(&quiet);
  // On a loaded machine the wall time is mostly waiting for a processor; the program's own
  // processor time shows what it costs.
  state.counters["child_cpu_ms"] = childCpu * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void ReadAndSendParam(benchmark::State& state) {
  testing_support::SimProcess sim({"--baud", std::to_string(kSerialBaud)});
  bool usb = false;
  device::AdoptLink(device::OpenNamedLink("", sim.ptyPath(), &usb), usb);
  if (!fCommOpen) {
    state.SkipWithError("the link to the simulator did not open");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    sim.clearReceivedFrames();
    const Clock::time_point start = Clock::now();
    const bool done = device::ReadArea(AREA_PARAM, false) && device::WriteArea(AREA_PARAM, "bench");
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (!done) {
      state.SkipWithError("the transfer failed");
      break;
    }
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  const double wireSeconds = WireSeconds(WireBytes(sim.receivedFrames()), kSerialBaud);
  state.counters["wire_ms"] = wireSeconds * 1000;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / wireSeconds;
  device::CloseLink();
}
BENCHMARK(ReadAndSendParam)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
