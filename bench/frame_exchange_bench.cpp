// One command frame and its reply through the program's TxCommand / RxResponse, against
// orvane-sim with line-rate emulation, reported as a ratio to the wire time of the bytes
// exchanged in both directions: 10 bits a byte at 19200 baud over the serial port (8N1), 11 bits
// at 312500 baud over the USB adapter (8N2; a pseudo-terminal stands in for the adapter).
//
//   ReadBlock:  command 8 asking for 128 bytes of PARAM - a 12-byte frame, a 135-byte reply
//   WriteBlock: command 5 with 128 bytes - a 135-byte frame, a 9-byte reply
//
// Run: build/bin/frame_exchange_bench      Targets: ratio (the median exchange) <= 1.05 at
// 19200, <= 1.3 at 312500; ratio_mean shows the mean beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/panels.h"
#include "app/settings.h"
#include "app/startup.h"
#include "core/area_image.h"
#include "device/block_transfer.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"
#include "sim_process.h"
#include "wire_session.h"

using bench_support::kSerialBaud;
using bench_support::kUsbBaud;
using bench_support::WireSeconds;
using bench_support::WireSession;
using testing_support::ProjectDir;

namespace {

constexpr std::uint16_t kCode = 4;
constexpr std::uint8_t kAreaParam = 1;
constexpr std::size_t kFrameOverhead = 7;
constexpr int kIterations = 40;

ProjectDir* projectDir = nullptr;

struct Request {
  std::uint8_t command;
  std::uint8_t data[128];
  std::uint8_t length;
  std::uint8_t replyLength;
};

Request ReadBlock() {
  return {CMD_READ_BLOCK, {0x00, 0x00, 0x00, kAreaParam, 128}, 5, 128};
}

Request WriteBlock() {
  Request r{CMD_WRITE_BLOCK, {}, 128, 2};
  for (int i = 0; i < 128; ++i) r.data[i] = static_cast<std::uint8_t>(i);
  return r;
}

// Announces a PARAM write, so that blocks are taken as a controller would during SendPar.
bool BeginWrite() {
  const std::uint8_t begin[4] = {PARAM_IMAGE_SIZE >> 8, PARAM_IMAGE_SIZE & 0xFF, 0, kAreaParam};
  std::uint8_t reply[128];
  std::uint8_t length = 0;
  return TxCommand(kCode, CMD_WRITE_BEGIN, begin, 4) &&
         RxResponse(kCode, CMD_WRITE_BEGIN, reply, 128, &length) == 0;
}

void Exchange(benchmark::State& state, Request (*make)()) {
  const auto baud = static_cast<int>(state.range(0));
  WireSession session(*projectDir, baud);
  if (!fCommOpen) {
    state.SkipWithError("the link to the simulator did not open");
    return;
  }
  const Request request = make();
  if (request.command == CMD_WRITE_BLOCK && !BeginWrite()) {
    state.SkipWithError("the write was not announced");
    return;
  }
  std::uint8_t reply[128];
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    std::uint8_t length = 0;
    const double start = platform::Timer();
    const bool done =
        TxCommand(kCode, request.command, request.data, request.length) &&
        RxResponse(kCode, request.command, reply, request.replyLength, &length) == 0 &&
        length == request.replyLength;
    const double elapsed = platform::Timer() - start;
    if (!done) {
      state.SkipWithError("the exchange failed");
      return;
    }
    state.SetIterationTime(elapsed);
    times.push_back(elapsed);
  }
  const std::size_t bytes = 2 * kFrameOverhead + request.length + request.replyLength;
  const double wireSeconds = WireSeconds(bytes, baud);
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
  std::sort(times.begin(), times.end());
  state.counters["wire_bytes"] = static_cast<double>(bytes);
  state.counters["wire_ms"] = wireSeconds * 1000;
  // The median is the figure against the target: on a shared machine a few exchanges wait for
  // the processor, and the mean shows how much.
  state.counters["ratio"] = times[times.size() / 2] / wireSeconds;
  state.counters["ratio_mean"] = mean / wireSeconds;
}

BENCHMARK_CAPTURE(Exchange, ReadBlock, ReadBlock)
    ->Arg(kSerialBaud)
    ->Arg(kUsbBaud)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Exchange, WriteBlock, WriteBlock)
    ->Arg(kSerialBaud)
    ->Arg(kUsbBaud)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (platform::InitRunTime(argc, argv) != 0) return 1;
  ProjectDir dir;
  projectDir = &dir;
  RegisterCallbacks();
  const bool loaded = LoadMainPanel();
  if (loaded) {
    // No timer ticks: their polls would put frames of their own on the wire.
    platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  platform::CloseRunTime();
  return loaded ? 0 : 1;
}
