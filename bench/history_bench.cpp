// The service history's costs.
//
// SendPar_PARAM: a PARAM send at the serial rate against orvane-sim with line-rate emulation,
// each followed by the panel tool's history entry (arg 1) or by none (arg 0). `ratio` is the
// median send time over its wire time, the same figure as the transfer benchmark's; the entry is
// written after the last frame, so the ratio must be the same with and without it. `record_ms` is
// the write of the entry itself, which the operator sees after the message.
// Target: ratio with history = ratio without (within the run's noise).
//
// Open_100k: what the History window asks when it opens on 100,000 entries of 1,000 units: the
// file opened, the unit list, one unit's timeline. Target: < 200 ms.
//
// Sync10k: 10,000 new entries of one machine pushed to a PostgreSQL 15 server on this machine
// (started for the benchmark in a temporary folder), then pulled by a second machine. Each round
// has a database of its own, so that every round moves the same 10,000 entries each way. Time:
// push plus pull; `push_s` and `pull_s` apart. Target: < 5 s.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "app/event_pump.h"
#include "app/send_request_par.h"
#include "app/service_history.h"
#include "figures.h"
#include "history/history_recorder.h"
#include "history/history_store.h"
#include "history/team_sync.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "started_program.h"
#include "wire_session.h"

using bench_support::kSerialBaud;
using bench_support::Median;
using bench_support::WireBytes;
using bench_support::WireSeconds;
using bench_support::WireSession;
using testing_support::ProjectDir;
namespace fs = std::filesystem;

namespace {

ProjectDir* projectDir = nullptr;

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SendWithHistory(benchmark::State& state) {
  const bool withHistory = state.range(0) != 0;
  WireSession session(*projectDir, kSerialBaud);
  if (!fCommOpen) {
    state.SkipWithError("the link to the simulator did not open");
    return;
  }
  InitParData();
  UpdateCheckSums();
  std::vector<double> ratios, records;
  for (auto _ : state) {
    session.sim.clearReceivedFrames();
    const double start = platform::Timer();
    const bool done = SendPar(AREA_PARAM);
    const double elapsed = platform::Timer() - start;
    const double recordStart = Seconds();
    if (withHistory) RecordSend(AREA_PARAM, true, false, device::SendOutcome::Done);
    records.push_back(Seconds() - recordStart);
    if (!done) {
      state.SkipWithError("the send failed");
      return;
    }
    state.SetIterationTime(elapsed);
    ratios.push_back(elapsed / WireSeconds(WireBytes(session.sim.receivedFrames()), kSerialBaud));
    SetProgressBar(0, 0);
  }
  state.counters["ratio"] = Median(ratios);
  state.counters["record_ms"] = Median(records) * 1000;
}

history::Entry Entry(std::int32_t serial, int n) {
  history::Entry e;
  e.id = history::NewEntryId();
  e.timeMs = 1'700'000'000'000 + n * 1000LL;
  e.unit.serial = serial;
  e.unit.productCode = 4210;
  e.unit.firmwareCode = 4;
  e.action = history::ACTION_READ_PARAM;
  e.outcome = history::OUTCOME_DONE;
  e.param = history::Bytes(972, static_cast<std::uint8_t>(n));
  e.calib = history::Bytes(60, 1);
  e.info = history::Bytes(16, 2);
  e.mask = history::Bytes(130, 0);
  e.host = "bench";
  e.user = "tech";
  return e;
}

std::string MakeHistory(const std::string& path, int entries, int units) {
  std::string error;
  auto store = history::Store::Open(path, &error);
  if (store == nullptr) return error;
  std::vector<history::Entry> all;
  for (int n = 0; n < entries; ++n) all.push_back(Entry(n % units, n));
  return store->InsertAll(all, false) ? "" : store->Error();
}

void Open100k(benchmark::State& state) {
  const std::string path = projectDir->file("big.sqlite");
  if (const std::string error = MakeHistory(path, 100'000, 1'000); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t seen = 0;
  for (auto _ : state) {
    std::string error;
    auto store = history::Store::Open(path, &error);
    seen = store->Units().size() + store->Timeline(500).size();
    benchmark::DoNotOptimize(seen);
  }
  state.counters["units_and_lines"] = static_cast<double>(seen);
}

constexpr double kSyncTargetSeconds = 5.0;

bool MakeDatabase(const std::string& conninfo, const std::string& name) {
  PGconn* server = PQconnectdb(conninfo.c_str());
  PGresult* made = PQexec(server, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
  PQclear(made);
  PQfinish(server);
  return ok;
}

// One machine's sync against `conninfo`, timed; nothing when it did not finish.
std::optional<double> TimedSync(const std::string& path, const std::string& conninfo, int* moved) {
  std::string error;
  auto store = history::Store::Open(path, &error);
  if (store == nullptr) return std::nullopt;
  const double start = Seconds();
  const history::SyncResult sync = history::SyncWithServer(*store, conninfo);
  if (!sync.done) return std::nullopt;
  *moved = sync.pushed + sync.pulled;
  return Seconds() - start;
}

void Sync10k(benchmark::State& state) {
  // Outside the project folder: the server runs as another user when the benchmark is root.
  const std::string server = "/tmp/orvane-pg-bench-" + std::to_string(getpid());
  const std::string script = std::string(ORVANE_PG_SCRIPT) + " ";
  if (std::system((script + "setup " + server).c_str()) != 0) {
    state.SkipWithError("the PostgreSQL server did not start");
    return;
  }
  std::string port;
  std::ifstream(server + "/port") >> port;
  const std::string address = "host=127.0.0.1 port=" + port + " user=orvane dbname=";
  std::vector<double> pushes, pulls, totals;
  int round = 0, pushed = 0, pulled = 0;
  for (auto _ : state) {
    const std::string name = "sync" + std::to_string(round++);
    const std::string pusher = projectDir->file(name + "a.sqlite");
    const std::string puller = projectDir->file(name + "b.sqlite");
    if (!MakeDatabase(address + "postgres", name) || !MakeHistory(pusher, 10'000, 100).empty()) {
      state.SkipWithError("the round could not be prepared");
      break;
    }
    const std::optional<double> push = TimedSync(pusher, address + name, &pushed);
    const std::optional<double> pull = TimedSync(puller, address + name, &pulled);
    if (!push || !pull) {
      state.SkipWithError("a sync failed");
      break;
    }
    state.SetIterationTime(*push + *pull);
    pushes.push_back(*push);
    pulls.push_back(*pull);
    totals.push_back(*push + *pull);
  }
  if (!totals.empty()) {
    state.counters["push_s"] = Median(pushes);
    state.counters["pull_s"] = Median(pulls);
    state.counters["pushed"] = pushed;
    state.counters["pulled"] = pulled;
    std::printf(
        "Sync10k: %.2f s (median of %zu rounds: push %.2f s, pull %.2f s); target < %.0f s\n",
        Median(totals), totals.size(), Median(pushes), Median(pulls), kSyncTargetSeconds);
  }
  if (std::system((script + "teardown " + server).c_str()) != 0)
    std::fprintf(stderr, "history_bench: the server in %s was not torn down\n", server.c_str());
}

BENCHMARK(SendWithHistory)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Open100k)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(Sync10k)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunOnTheStartedProgram(argc, argv, &projectDir);
}
