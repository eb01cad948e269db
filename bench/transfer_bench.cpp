// Whole-area transfers of PARAM (SendPar, RequestPar) against orvane-sim with line-rate
// emulation, reported as a ratio to the wire time of every byte exchanged in both directions:
// 10 bits a byte at 19200 baud over the serial port (8N1), 11 bits at 312500 baud over the USB
// adapter (8N2; a pseudo-terminal stands in for the adapter).
//
// Run: build/bin/transfer_bench        Targets: ratio <= 1.10 at 19200, <= 1.5 at 312500.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/panels.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/transfer.h"
#include "core/records.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"
#include "sim_process.h"
#include "wire_session.h"

using bench_support::kSerialBaud;
using bench_support::kUsbBaud;
using bench_support::WireBytes;
using bench_support::WireSeconds;
using bench_support::WireSession;
using testing_support::ProjectDir;

namespace {

constexpr int kIterations = 5;

ProjectDir* projectDir = nullptr;

void Transfer(benchmark::State& state, bool send) {
  const auto baud = static_cast<int>(state.range(0));
  WireSession session(*projectDir, baud);
  if (!fCommOpen) {
    state.SkipWithError("the link to the simulator did not open");
    return;
  }
  InitParData();
  UpdateCheckSums();
  double total = 0;
  for (auto _ : state) {
    session.sim.clearReceivedFrames();
    const double start = ui::Timer();
    const bool done = send ? SendPar(AREA_PARAM) : RequestPar(AREA_PARAM, false);
    const double elapsed = ui::Timer() - start;
    if (!done) {
      state.SkipWithError("the transfer failed");
      return;
    }
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  const std::size_t bytes = WireBytes(session.sim.receivedFrames());
  const double wireSeconds = WireSeconds(bytes, baud);
  state.counters["wire_bytes"] = static_cast<double>(bytes);
  state.counters["wire_ms"] = wireSeconds * 1000;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / wireSeconds;
}

BENCHMARK_CAPTURE(Transfer, SendPar_PARAM, true)
    ->Arg(kSerialBaud)
    ->Arg(kUsbBaud)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transfer, RequestPar_PARAM, false)
    ->Arg(kSerialBaud)
    ->Arg(kUsbBaud)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (ui::InitRunTime(argc, argv) != 0) return 1;
  ProjectDir dir;
  projectDir = &dir;
  if (StartUp() != 0) return 1;
  // The main timer's polls would put frames of their own on the wire.
  ui::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, ui::ATTR_ENABLED, 0);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseCommPort();
  return 0;
}
