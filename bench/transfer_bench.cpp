// The operator's Read PARAM and Send PARAM flows, from the button's callback to the "Done!" box
// painted, against orvane-sim with line-rate emulation, as a ratio to the wire time of every
// byte the flow exchanged in both directions: 10 bits a byte at 19200 baud over the serial port
// (8N1), 11 bits at 312500 baud over the USB adapter (8N2; a pseudo-terminal stands in for it).
//
// The program is the started one with PARAM in front, its popups the real message boxes (closed
// with OK once painted, see operator_result.h). Read and Send alternate, so that load from other
// processes hits both alike; each flow is followed by its bare block transfer. Per flow: `*_ratio`
// the median, `*_p90` the 90th percentile, `*_cpu_ms` the median processor time of the program's
// thread per flow, `*_bare_ratio` the median of the bare transfer (the floor on this machine);
// `wire_ms` the wire time of a read's bytes; `load` the load average seen. A first round of both
// flows runs unmeasured before them.
//
// Run: build/bin/transfer_bench
// Targets: median <= 1.10 and p90 <= 1.2 at 312500; median <= 1.03 at 19200.
#include <benchmark/benchmark.h>

#include <QMessageBox>
#include <cstdio>
#include <vector>

#include "app/com_port.h"
#include "app/event_pump.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/send_read_flows.h"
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

struct Flow {
  const char* name;
  std::uint8_t (*run)();
  bool (*bare)();  // the flow's block transfer alone
  std::vector<double> ratios;
  std::vector<double> bareRatios;
  std::vector<double> cpuSeconds;
  double wireSeconds = 0.0;

  void forget() {
    ratios.clear();
    bareRatios.clear();
    cpuSeconds.clear();
  }
};

// One run of `flow` to its painted "Done!" box: false when the flow ended otherwise.
bool RunFlow(Flow& flow, WireSession& session, ResultPainted& result, int baud) {
  session.sim.clearReceivedFrames();
  result.reset();
  const double cpuStart = ThreadCpuSeconds();
  const double start = SteadySeconds();
  flow.run();
  const double cpu = ThreadCpuSeconds() - cpuStart;
  if (result.at < 0.0 || result.text != QLatin1String("Done!")) return false;
  flow.wireSeconds = WireSeconds(WireBytes(session.sim.receivedFrames()), baud);
  flow.ratios.push_back((result.at - start) / flow.wireSeconds);
  flow.cpuSeconds.push_back(cpu);
  return true;
}

// The flow's block transfer without anything the flow does around it: the floor of what the flow
// can reach on this machine.
bool RunBare(Flow& flow, WireSession& session, int baud) {
  session.sim.clearReceivedFrames();
  const double start = SteadySeconds();
  if (!flow.bare()) return false;
  const double seconds = SteadySeconds() - start;
  flow.bareRatios.push_back(seconds / WireSeconds(WireBytes(session.sim.receivedFrames()), baud));
  SetProgressBar(0, 0);  // as the flows end a transfer
  return true;
}

bool BareRead() {
  return RequestPar(AREA_PARAM, false);
}

bool BareSend() {
  return SendPar(AREA_PARAM);
}

void Report(benchmark::State& state, const Flow& flow, int baud) {
  const double median = Median(flow.ratios);
  const double p90 = Percentile(flow.ratios, 90);
  const std::string name = flow.name;
  state.counters[name + "_ratio"] = median;
  state.counters[name + "_p90"] = p90;
  state.counters[name + "_cpu_ms"] = Median(flow.cpuSeconds) * 1000;
  state.counters[name + "_bare_ratio"] = Median(flow.bareRatios);
  const bool fast = baud == kUsbBaud;
  const double target = fast ? 1.10 : 1.03;
  const bool met = median <= target && (!fast || p90 <= 1.2);
  std::printf(
      "%s at %d: median %.3f p90 %.3f of the wire (%.1f ms; the bare transfer %.3f), cpu"
      " %.1f ms  target <= %.2f%s  %s\n",
      flow.name, baud, median, p90, flow.wireSeconds * 1000, Median(flow.bareRatios),
      Median(flow.cpuSeconds) * 1000, target, fast ? ", p90 <= 1.2" : "", met ? "ok" : "MISSED");
}

void ReadAndSendFlows(benchmark::State& state) {
  const auto baud = static_cast<int>(state.range(0));
  WireSession session(*projectDir, baud);
  if (!fCommOpen) {
    state.SkipWithError("the link to the simulator did not open");
    return;
  }
  // The operator's way to the buttons: "Parameters" on the main panel.
  Param(hMainPanel, MainCtl::CBparam, platform::EVENT_COMMIT, nullptr, 0, 0);
  // What the start-up left to show and draw, the program's event loop does long before the
  // operator's first click.
  platform::ProcessSystemEvents();
  ResultPainted result([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
  Flow read{"read", DoReadParam, BareRead, {}, {}, {}};
  Flow send{"send", DoSendParam, BareSend, {}, {}, {}};
  // A first round, not measured: what the program does only the first time (the message box's
  // first polish, the history store's first write) is no part of a flow the operator repeats.
  for (Flow* flow : {&read, &send}) {
    if (!RunFlow(*flow, session, result, baud) || !RunBare(*flow, session, baud)) {
      state.SkipWithError("the warm-up flow did not end with its \"Done!\" box");
      return;
    }
    flow->forget();
  }
  int iteration = 0;
  for (auto _ : state) {
    Flow* order[2] = {&read, &send};
    if (iteration++ % 2 == 1) std::swap(order[0], order[1]);
    for (Flow* flow : order) {
      if (!RunFlow(*flow, session, result, baud) || !RunBare(*flow, session, baud)) {
        state.SkipWithError("a flow did not end with its \"Done!\" box, or its transfer failed");
        return;
      }
    }
    state.SetIterationTime(read.ratios.back() * read.wireSeconds);
  }
  state.counters["wire_ms"] = read.wireSeconds * 1000;
  state.counters["load"] = LoadAverage();
  Report(state, read, baud);
  Report(state, send, baud);
}

BENCHMARK(ReadAndSendFlows)
    ->Arg(kSerialBaud)
    ->Arg(kUsbBaud)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunOnTheStartedProgram(argc, argv, &projectDir);
}
