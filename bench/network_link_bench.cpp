// Network links: Read Param and Send Param (the shared block transfer) against orvane-sim at
// 19200 baud through a real ser2net on 127.0.0.1, by RFC 2217 and as a raw TCP link, beside the
// same transfers on the pseudo-terminal alone. Each as a ratio to the wire time of every byte
// it exchanged in both directions (10 bits a byte, 8N1): the mean of the transfers and the worst.
//
// Run: build/bin/network_link_bench        Target: ratio <= 1.10 through ser2net.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "core/records.h"
#include "device/block_transfer.h"
#include "device/open_link.h"
#include "ser2net_process.h"
#include "sim_process.h"
#include "wire_session.h"

using bench_support::kSerialBaud;
using bench_support::WireBytes;
using bench_support::WireSeconds;
using testing_support::Ser2netAccepter;
using testing_support::Ser2netProcess;
using Clock = std::chrono::steady_clock;

namespace {

enum Path { kPseudoTerminal, kRfc2217, kRawTcp };

struct Ratios {
  double sum = 0;
  double worst = 0;
  void add(double ratio) {
    sum += ratio;
    worst = std::max(worst, ratio);
  }
};

// One transfer timed against the wire time of the frames it put on the line; 0 when it failed.
template <typename Transfer>
double TimedRatio(testing_support::SimProcess& sim, Transfer transfer) {
  sim.clearReceivedFrames();
  const Clock::time_point start = Clock::now();
  if (!transfer()) return 0;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  return elapsed / WireSeconds(WireBytes(sim.receivedFrames()), kSerialBaud);
}

void ParamReadAndSend(benchmark::State& state) {
  const auto path = static_cast<Path>(state.range(0));
  testing_support::SimProcess sim({"--baud", std::to_string(kSerialBaud)});
  std::unique_ptr<Ser2netProcess> server;
  if (path != kPseudoTerminal) {
    server = std::make_unique<Ser2netProcess>(
        sim.ptyPath(), path == kRfc2217 ? Ser2netAccepter::Rfc2217 : Ser2netAccepter::RawTcp);
  }
  bool usb = false;
  device::AdoptLink(device::OpenNamedLink("", server ? server->linkName() : sim.ptyPath(), &usb),
                    usb);
  if (!fCommOpen) {
    state.SkipWithError("the link to the simulator did not open");
    return;
  }
  Ratios read, send;
  for (auto _ : state) {
    const double r = TimedRatio(sim, [] { return device::ReadArea(AREA_PARAM, false); });
    const double s = TimedRatio(sim, [] { return device::WriteArea(AREA_PARAM, "bench"); });
    if (r == 0 || s == 0) {
      state.SkipWithError("a transfer failed");
      break;
    }
    read.add(r);
    send.add(s);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["read_ratio"] = read.sum / n;
  state.counters["read_worst"] = read.worst;
  state.counters["send_ratio"] = send.sum / n;
  state.counters["send_worst"] = send.worst;
  device::CloseLink();
}
BENCHMARK(ParamReadAndSend)
    ->ArgName("path")  // 0 the pseudo-terminal alone, 1 ser2net RFC 2217, 2 ser2net raw TCP
    ->DenseRange(kPseudoTerminal, kRawTcp)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
