// GatherAllPanels on the real PARAM panel (offscreen): every control read back into the records,
// the checksums renewed and the whole panel scattered again - what a send, a store, a panel
// change and leaving the program each do once. Reported as a ratio to one 60 Hz frame.
//
// Run: build/bin/gather_bench        Target: ratio <= 0.5 (8.3 ms).
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/panels.h"
#include "app/param_panel.h"
#include "core/records.h"
#include "platform/ui.h"
#include "started_program.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void GatherAll(benchmark::State& state) {
  // Every flag set, so that every row that may be bypassed is recoloured as well.
  std::memset(ByPassMask, 1, 128);
  platform::DisplayPanel(hParamPanel);
  if (!ScatterAllPanels()) {
    state.SkipWithError("the PARAM panel cannot be scattered");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const double start = platform::Timer();
    const bool done = GatherAllPanels();
    const double elapsed = platform::Timer() - start;
    if (!done) {
      state.SkipWithError("the gather failed");
      return;
    }
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / kFrameSeconds;
}

BENCHMARK(GatherAll)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunOnTheStartedProgram(argc, argv);
}
