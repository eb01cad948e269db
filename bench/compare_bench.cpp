// Compare against the controller next to Read Param + Read Calib, against orvane-sim with
// line-rate emulation: the compare reads both areas with the same block reads and nothing else.
//
// The controller holds the panel's own records, so the window lists no line. Reported per rate,
// each time the median of the iterations: `compare_ms` from the start of DoCompare until its window
// shows; `window_ms` the same empty window shown on its own, without the link; `reads_ms` the two
// block reads on their own; `ratio` = (compare_ms - window_ms) / reads_ms, the compare's wire part
// against the reads; `ratio_shown` = compare_ms / reads_ms; `flows_ms` the operator's Read Param
// and Read Calib up to their closing messages (dimming, wait cursor and the panel's redraw
// included, as in the compare), `ratio_flows` = (compare_ms - window_ms) / flows_ms; the frames the
// controller received and every byte on the wire in both directions, for the compare and for the
// reads (`*_frames`, `*_bytes`), and `wire_ms`, the time of the reads' bytes at the line rate.
//
// Run: build/bin/compare_bench
// Targets: compare_frames == reads_frames and compare_bytes == reads_bytes (no extra exchange);
// ratio_flows <= 1.0; ratio <= 1.05 at 19200 and <= 1.10 at 312500 baud, where the one redraw
// before the first block (the dimmed button and the wait cursor, which Read Param's flow draws too)
// weighs a few milliseconds against a 50 ms transfer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/compare.h"
#include "app/panels.h"
#include "app/send_read_flows.h"
#include "app/send_request_par.h"
#include "app/startup.h"
#include "core/records.h"
#include "figures.h"
#include "platform/compare_window.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "recording_popups.h"
#include "screen.h"
#include "started_program.h"
#include "wire_session.h"

using bench_support::kSerialBaud;
using bench_support::kUsbBaud;
using bench_support::Median;
using bench_support::WireBytes;
using bench_support::WireSeconds;
using bench_support::WireSession;
using testing_support::ProjectDir;

namespace {

constexpr int kIterations = 15;

ProjectDir* projectDir = nullptr;

// Notes when the compare window shows and closes it as Cancel would, once it has shown.
class WindowShown : public QObject {
 public:
  WindowShown() { qApp->installEventFilter(this); }
  ~WindowShown() override { qApp->removeEventFilter(this); }
  double at = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("CompareWindow")) {
      at = platform::Timer();
      QMetaObject::invokeMethod(watched, "reject", Qt::QueuedConnection);
    }
    return false;
  }
};

// Seconds from the start of DoCompare until its window shows; -1 when the compare failed.
double TimeCompareUntilItsWindow() {
  WindowShown shown;
  const double start = platform::Timer();
  return DoCompare() == 1 && shown.at >= 0 ? shown.at - start : -1;
}

// Seconds to build and show the window of a compare without differences.
double TimeEmptyWindow() {
  WindowShown shown;
  std::vector<platform::CompareLine> lines;
  const double start = platform::Timer();
  platform::CompareWindow("No differences", "Controller", lines);
  return shown.at >= 0 ? shown.at - start : -1;
}

// Seconds of the operator's Read Param and Read Calib, each up to its closing message.
double TimeReadFlows() {
  const double start = platform::Timer();
  const bool read = DoReadParam() == 1 && DoReadCalib() == 1;
  return read ? platform::Timer() - start : -1;
}

double TimeReads() {
  const double start = platform::Timer();
  const bool read = RequestPar(AREA_PARAM, false) && RequestPar(AREA_CALIB, false);
  return read ? platform::Timer() - start : -1;
}

void CompareAgainstReads(benchmark::State& state) {
  const auto baud = static_cast<int>(state.range(0));
  WireSession session(*projectDir, baud);
  testing_support::RecordingPopups popups;
  UpdateCheckSums();
  if (!fCommOpen || !SendPar(AREA_PARAM) || !SendPar(AREA_CALIB)) {
    state.SkipWithError("the simulator did not take the panel's records");
    return;
  }
  std::vector<double> compares;
  std::vector<double> windows;
  std::vector<double> reads;
  std::vector<double> flows;
  std::vector<std::vector<std::uint8_t>> compareFrames;
  std::vector<std::vector<std::uint8_t>> readFrames;
  for (auto _ : state) {
    session.sim.clearReceivedFrames();
    const double compare = TimeCompareUntilItsWindow();
    compareFrames = session.sim.receivedFrames();
    const double window = TimeEmptyWindow();
    session.sim.clearReceivedFrames();
    const double read = TimeReads();
    readFrames = session.sim.receivedFrames();
    const double flow = TimeReadFlows();
    if (compare < 0 || window < 0 || read < 0 || flow < 0) {
      state.SkipWithError("a compare or a read failed");
      return;
    }
    state.SetIterationTime(compare);
    compares.push_back(compare);
    windows.push_back(window);
    reads.push_back(read);
    flows.push_back(flow);
  }
  const double compare = Median(compares);
  const double window = Median(windows);
  const double read = Median(reads);
  const double flow = Median(flows);
  state.counters["compare_ms"] = compare * 1000;
  state.counters["window_ms"] = window * 1000;
  state.counters["reads_ms"] = read * 1000;
  state.counters["ratio"] = (compare - window) / read;
  state.counters["ratio_shown"] = compare / read;
  state.counters["flows_ms"] = flow * 1000;
  state.counters["ratio_flows"] = (compare - window) / flow;
  state.counters["compare_frames"] = static_cast<double>(compareFrames.size());
  state.counters["reads_frames"] = static_cast<double>(readFrames.size());
  state.counters["compare_bytes"] = static_cast<double>(WireBytes(compareFrames));
  state.counters["reads_bytes"] = static_cast<double>(WireBytes(readFrames));
  state.counters["wire_ms"] = WireSeconds(WireBytes(readFrames), baud) * 1000;
}

BENCHMARK(CompareAgainstReads)
    ->Arg(kSerialBaud)
    ->Arg(kUsbBaud)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunOnTheStartedProgram(argc, argv, &projectDir);
}
