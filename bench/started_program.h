// The main of a benchmark of the whole program: started as the operator starts it, in a project
// folder of its own, with the main timer stopped, since its polls would put frames of their own
// on the wire and ticks of their own into the figures.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/com_port.h"
#include "app/panels.h"
#include "app/startup.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"

namespace bench_support {

// `*projectDir` is the project folder while the benchmarks run, when `projectDir` is given.
inline int RunOnTheStartedProgram(int argc, char** argv,
                                  testing_support::ProjectDir** projectDir = nullptr) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (platform::InitRunTime(argc, argv) != 0) return 1;
  testing_support::ProjectDir dir;
  if (projectDir != nullptr) *projectDir = &dir;
  const bool started = StartUp() == 0;
  if (started) {
    platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseCommPort();
  }
  if (projectDir != nullptr) *projectDir = nullptr;
  // The windows go while the run-time still stands: left to the exit handlers, they would be
  // torn down after the platform plugin.
  platform::CloseRunTime();
  return started ? 0 : 1;
}

}  // namespace bench_support
