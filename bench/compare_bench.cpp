// Compare against the controller, from the button's callback to its window painted, against
// orvane-sim with line-rate emulation, as a ratio to the wire time of every byte the compare
// exchanged in both directions; and, alternated with it, Read Param + Read Calib on their own, to
// check that the compare exchanges exactly what the two block reads do and nothing else.
//
// The controller holds the panel's own records, so the window lists no line; it is closed with
// Cancel once painted (operator_result.h). Reported per rate: `ratio` the median of the compare's
// time over its wire time, `p90` the 90th percentile, `cpu_ms` the median processor time of the
// program's thread per compare, `compare_ms` and `wire_ms`; the frames the controller received and
// every byte on the wire in both directions, for the compare and for the reads (`*_frames`,
// `*_bytes`); `reads_ratio` the bare reads' time over their wire time, the floor of what the
// compare can reach on this machine; `load` the load average seen. A first compare and read run
// unmeasured before them.
//
// Run: build/bin/compare_bench
// Targets: compare_frames == reads_frames and compare_bytes == reads_bytes (no extra exchange);
// median <= 1.10 and p90 <= 1.2 at 312500; median <= 1.03 at 19200.
#include <benchmark/benchmark.h>

#include <QMessageBox>
#include <cstdio>
#include <vector>

#include "app/compare.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/send_request_par.h"
#include "core/records.h"
#include "figures.h"
#include "operator_result.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"
#include "started_program.h"
#include "wire_session.h"

using bench_support::kSerialBaud;
using bench_support::kUsbBaud;
using bench_support::LoadAverage;
using bench_support::Median;
using bench_support::Percentile;
using bench_support::ResultPainted;
using bench_support::SteadySeconds;
using bench_support::ThreadCpuSeconds;
using bench_support::WireBytes;
using bench_support::WireSeconds;
using bench_support::WireSession;
using testing_support::ProjectDir;

namespace {

constexpr int kIterations = 20;

ProjectDir* projectDir = nullptr;

using Frames = std::vector<std::vector<std::uint8_t>>;

struct Figures {
  std::vector<double> ratios;
  std::vector<double> seconds;
  std::vector<double> cpuSeconds;
  std::vector<double> readRatios;  // the bare block reads over their wire time
  Frames compareFrames;
  Frames readFrames;
};

// One compare to its painted window: false when it ended otherwise.
bool TimeCompare(WireSession& session, ResultPainted& window, int baud, Figures& f) {
  session.sim.clearReceivedFrames();
  window.reset();
  const double cpuStart = ThreadCpuSeconds();
  const double start = SteadySeconds();
  if (DoCompare() != 1 || window.at < 0.0 || !window.text.isEmpty()) return false;
  const double cpu = ThreadCpuSeconds() - cpuStart;
  f.compareFrames = session.sim.receivedFrames();
  f.seconds.push_back(window.at - start);
  f.ratios.push_back((window.at - start) / WireSeconds(WireBytes(f.compareFrames), baud));
  f.cpuSeconds.push_back(cpu);
  return true;
}

bool ReadBothAreas(WireSession& session, int baud, Figures& f) {
  session.sim.clearReceivedFrames();
  const double start = SteadySeconds();
  const bool read = RequestPar(AREA_PARAM, false) && RequestPar(AREA_CALIB, false);
  const double seconds = SteadySeconds() - start;
  f.readFrames = session.sim.receivedFrames();
  f.readRatios.push_back(seconds / WireSeconds(WireBytes(f.readFrames), baud));
  return read;
}

void CompareAgainstWire(benchmark::State& state) {
  const auto baud = static_cast<int>(state.range(0));
  WireSession session(*projectDir, baud);
  UpdateCheckSums();
  if (!fCommOpen || !SendPar(AREA_PARAM) || !SendPar(AREA_CALIB)) {
    state.SkipWithError("the simulator did not take the panel's records");
    return;
  }
  Param(hMainPanel, MainCtl::CBparam, platform::EVENT_COMMIT, nullptr, 0, 0);
  // What the start-up left to show and draw, the program's event loop does long before the
  // operator's first click.
  platform::ProcessSystemEvents();
  // A failure's message box is closed too, so that a failed compare ends the run.
  ResultPainted window([](QWidget* w) {
    return w->objectName() == QLatin1String("CompareWindow") || qobject_cast<QMessageBox*>(w);
  });
  Figures f;
  // A first round, not measured: what the program does only the first time (the compare window's
  // first polish, the history store's first write) is no part of a compare the operator repeats.
  if (!TimeCompare(session, window, baud, f) || !ReadBothAreas(session, baud, f)) {
    state.SkipWithError("the warm-up compare or read failed");
    return;
  }
  f = Figures{};
  int iteration = 0;
  for (auto _ : state) {
    const bool compareFirst = iteration++ % 2 == 0;
    const bool ran = compareFirst
                         ? TimeCompare(session, window, baud, f) && ReadBothAreas(session, baud, f)
                         : ReadBothAreas(session, baud, f) && TimeCompare(session, window, baud, f);
    if (!ran) {
      state.SkipWithError("a compare or a read failed");
      return;
    }
    state.SetIterationTime(f.seconds.back());
  }
  const double median = Median(f.ratios);
  const double p90 = Percentile(f.ratios, 90);
  const double wire = WireSeconds(WireBytes(f.compareFrames), baud);
  state.counters["ratio"] = median;
  state.counters["p90"] = p90;
  state.counters["cpu_ms"] = Median(f.cpuSeconds) * 1000;
  state.counters["compare_ms"] = Median(f.seconds) * 1000;
  state.counters["wire_ms"] = wire * 1000;
  state.counters["compare_frames"] = static_cast<double>(f.compareFrames.size());
  state.counters["reads_frames"] = static_cast<double>(f.readFrames.size());
  state.counters["compare_bytes"] = static_cast<double>(WireBytes(f.compareFrames));
  state.counters["reads_bytes"] = static_cast<double>(WireBytes(f.readFrames));
  state.counters["reads_ratio"] = Median(f.readRatios);
  state.counters["load"] = LoadAverage();
  const bool fast = baud == kUsbBaud;
  const double target = fast ? 1.10 : 1.03;
  const bool sameExchange = f.compareFrames.size() == f.readFrames.size() &&
                            WireBytes(f.compareFrames) == WireBytes(f.readFrames);
  const bool met = median <= target && (!fast || p90 <= 1.2) && sameExchange;
  std::printf(
      "compare at %d: median %.3f p90 %.3f of the wire (%.1f ms; the bare reads %.3f), cpu"
      " %.1f ms, %s  target <= %.2f%s, the reads' exchange  %s\n",
      baud, median, p90, wire * 1000, Median(f.readRatios), Median(f.cpuSeconds) * 1000,
      sameExchange ? "the reads' exchange" : "NOT the reads' exchange", target,
      fast ? ", p90 <= 1.2" : "", met ? "ok" : "MISSED");
}

BENCHMARK(CompareAgainstWire)
    ->Arg(kSerialBaud)
    ->Arg(kUsbBaud)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunOnTheStartedProgram(argc, argv, &projectDir);
}
