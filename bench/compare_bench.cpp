// Compare against the controller next to Read Param + Read Calib, against orvane-sim with line-rate
// emulation: the compare reads both areas with the same block reads and nothing else, so its time
// until the window shows should be that of the two reads. Reported: both times and their ratio.
//
// Run: build/bin/compare_bench        Target: ratio <= 1.05 at 19200 and at 312500 baud.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdlib>

#include "app/compare.h"
#include "app/panels.h"
#include "app/startup.h"
#include "app/transfer.h"
#include "core/records.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "recording_popups.h"
#include "screen.h"
#include "wire_session.h"

using bench_support::kSerialBaud;
using bench_support::kUsbBaud;
using bench_support::WireSession;
using testing_support::ProjectDir;

namespace {

constexpr int kIterations = 5;

ProjectDir* projectDir = nullptr;

// Seconds from the start of DoCompare until its window shows; the window is then cancelled.
double TimeCompareUntilItsWindow() {
  double shown = -1;
  QObject context;
  const double start = ui::Timer();
  std::function<void()> close = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      QTimer::singleShot(1, &context, close);
      return;
    }
    shown = ui::Timer() - start;
    dialog->reject();
  };
  QTimer::singleShot(0, &context, close);
  return DoCompare() == 1 ? shown : -1;
}

void CompareAgainstReads(benchmark::State& state) {
  const auto baud = static_cast<int>(state.range(0));
  WireSession session(*projectDir, baud);
  testing_support::RecordingPopups popups;
  if (!fCommOpen) {
    state.SkipWithError("the link to the simulator did not open");
    return;
  }
  double compareTotal = 0;
  double readTotal = 0;
  for (auto _ : state) {
    const double compare = TimeCompareUntilItsWindow();
    const double start = ui::Timer();
    const bool read = RequestPar(AREA_PARAM, false) && RequestPar(AREA_CALIB, false);
    const double reads = ui::Timer() - start;
    if (compare < 0 || !read) {
      state.SkipWithError("a compare or a read failed");
      return;
    }
    state.SetIterationTime(compare);
    compareTotal += compare;
    readTotal += reads;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["compare_ms"] = compareTotal / n * 1000;
  state.counters["reads_ms"] = readTotal / n * 1000;
  state.counters["ratio"] = compareTotal / readTotal;
}

BENCHMARK(CompareAgainstReads)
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
