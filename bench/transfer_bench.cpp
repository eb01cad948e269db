// Whole-area transfers of PARAM (SendPar, RequestPar) against orvane-sim with line-rate
// emulation, reported as a ratio to the wire time of every byte exchanged in both directions:
// 10 bits a byte at 19200 baud over the serial port (8N1), 11 bits at 312500 baud over the USB
// adapter (8N2; a pseudo-terminal stands in for the adapter).
//
// Each transfer is measured on its own against its own wire bytes, and starts, as in the
// program's flows, with the progress bar hidden and nothing left to draw. `ratio` is the median
// transfer, `ratio_worst` the slowest; `dispatched` counts the transfers during which the event
// pump let a pending user event through (one is posted before each transfer), `cpu_ms` is the
// median processor time of the program's thread per transfer, `bar_paints` the median count of
// the progress bar's paints per transfer.
//
// Run: build/bin/transfer_bench
// Targets: ratio <= 1.10 at 19200; ratio and ratio_worst <= 1.08 at 312500.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/event_pump.h"
#include "app/panels.h"
#include "app/send_request_par.h"
#include "app/settings.h"
#include "app/startup.h"
#include "core/records.h"
#include "event_counter.h"
#include "figures.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"
#include "sim_process.h"
#include "started_program.h"
#include "wire_session.h"

using bench_support::kSerialBaud;
using bench_support::kUsbBaud;
using bench_support::Median;
using bench_support::ThreadCpuSeconds;
using bench_support::WireBytes;
using bench_support::WireSeconds;
using bench_support::WireSession;
using testing_support::EventCounter;
using testing_support::ProjectDir;

namespace {

constexpr int kIterations = 15;

ProjectDir* projectDir = nullptr;

QWidget* ProgressBar() {
  for (QWidget* w : QApplication::allWidgets()) {
    if (w->objectName() == "NSprogressBar") return w;
  }
  return nullptr;
}

struct Figures {
  std::vector<double> ratios;
  std::vector<double> cpuSeconds;
  std::vector<double> barPaints;
  int dispatched = 0;
  std::size_t wireBytes = 0;
};

void Report(benchmark::State& state, const Figures& f, int baud) {
  state.counters["ratio"] = Median(f.ratios);
  state.counters["ratio_worst"] = *std::max_element(f.ratios.begin(), f.ratios.end());
  state.counters["dispatched"] = f.dispatched;
  state.counters["cpu_ms"] = Median(f.cpuSeconds) * 1000;
  state.counters["bar_paints"] = Median(f.barPaints);
  state.counters["wire_bytes"] = static_cast<double>(f.wireBytes);
  state.counters["wire_ms"] = WireSeconds(f.wireBytes, baud) * 1000;
}

void Transfer(benchmark::State& state, bool send) {
  const auto baud = static_cast<int>(state.range(0));
  WireSession session(*projectDir, baud);
  if (!fCommOpen) {
    state.SkipWithError("the link to the simulator did not open");
    return;
  }
  InitParData();
  UpdateCheckSums();
  Figures f;
  QWidget* bar = ProgressBar();
  if (bar == nullptr) {
    state.SkipWithError("the main panel has no progress bar");
    return;
  }
  EventCounter barPaints(bar, QEvent::Paint);
  // What start-up and opening the link left to lay out and draw, the program's event loop does
  // long before the operator starts a transfer; left here, the first transfer would do it.
  SetProgressBar(0, 0);
  bool markerRan = false;
  for (auto _ : state) {
    session.sim.clearReceivedFrames();
    markerRan = false;
    barPaints.reset();
    QMetaObject::invokeMethod(
        qApp, [&markerRan] { markerRan = true; }, Qt::QueuedConnection);
    const double cpuStart = ThreadCpuSeconds();
    const double start = platform::Timer();
    const bool done = send ? SendPar(AREA_PARAM) : RequestPar(AREA_PARAM, false);
    const double elapsed = platform::Timer() - start;
    const double cpu = ThreadCpuSeconds() - cpuStart;
    if (!done) {
      state.SkipWithError("the transfer failed");
      return;
    }
    state.SetIterationTime(elapsed);
    // Outside the measured time: the frames the simulator logged for this transfer.
    f.wireBytes = WireBytes(session.sim.receivedFrames());
    f.ratios.push_back(elapsed / WireSeconds(f.wireBytes, baud));
    f.cpuSeconds.push_back(cpu);
    f.barPaints.push_back(barPaints.count());
    if (markerRan) ++f.dispatched;
    // As the flows end a transfer: the bar hidden and every pending event dispatched, so the
    // next transfer shows the bar anew and finds no marker left.
    SetProgressBar(0, 0);
  }
  Report(state, f, baud);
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
  return bench_support::RunOnTheStartedProgram(argc, argv, &projectDir);
}
