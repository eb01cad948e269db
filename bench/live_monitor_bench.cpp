// The live monitor watching orvane-sim over the serial link at 19200 baud (line-rate emulation
// on), with the MAIN window shown, LIVE in front and the real main timer ticking every 0.2 s in
// the event loop. Phases alternate: the monitor alone, then with a recording to a file and the
// curves window drawing four measurements, at each mark of a shift (minutes 1, 10, 20 ... 60 of
// curves). A short round of both phases runs first, unmeasured.
//
// Simulated: the curves' past. Before each phase with curves, the window is opened afresh and
// given the mark's minutes of samples at once, time-stamped in the past 0.4 s apart as the poll
// reads them; from minute 10 on they fill the ten minutes in view, at 60 the hour the window
// keeps. What is measured is real: the ticks of the phase, against orvane-sim, on the wall clock.
//
// Reports, for each phase:
//   - the CPU time of this process (the whole tool, the recorder's writer thread included) per
//     tick of the main timer; targets: with recording and curves at most 1.3 times the monitor
//     alone at every mark, and minute 60 within 10 % of minute 1 (flat over the shift); the
//     monitor alone at most 1 % of one core;
//   - for every tick, the time the GUI thread was blocked in it against the wire time of the
//     bytes that tick exchanged (sent + received, 10 bits a byte at 19200 baud); the figure is
//     the 99th percentile of those ratios, target <= 1.1 in every phase.
// The bytes are counted on the link's own descriptor: this program supplies read() and write(),
// which pass every call on to the kernel and count those on the pseudo-terminal.
//
// Run: build/bin/live_monitor_bench [seconds]     (per phase, default 30; shorter for a look)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/startup.h"
#include "figures.h"
#include "live_watching.h"
#include "platform/ui.h"
#include "sim_process.h"

extern "C" long syscall(long number, ...);

namespace {

constexpr int kBaud = 19200;
constexpr double kBitsPerByte = 10.0;  // 8N1
constexpr int kTickMs = bench_support::kMainTickMs;
constexpr double kDefaultSeconds = 30.0;
constexpr double kWarmUpSeconds = 5.0;  // each phase of the warm-up
constexpr double kCpuTarget = 0.01;
constexpr double kCpuFactorTarget = 1.3;
constexpr double kFlatTarget = 0.10;  // minute 60 against minute 1, per tick
constexpr double kRatioTarget = 1.1;  // 99th percentile
constexpr int kMarkMinutes[] = {1, 10, 20, 30, 40, 50, 60};

int watchedFd = -1;
long long bytesIn = 0;
long long bytesOut = 0;

}  // namespace

extern "C" ssize_t read(int fd, void* data, size_t count) {
  const auto n = static_cast<ssize_t>(syscall(SYS_read, fd, data, count));
  if (n > 0 && fd == watchedFd) bytesIn += n;
  return n;
}

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  const auto n = static_cast<ssize_t>(syscall(SYS_write, fd, data, count));
  if (n > 0 && fd == watchedFd) bytesOut += n;
  return n;
}

namespace {

using bench_support::CurvePointsInView;
using bench_support::FillCurvesPast;
using bench_support::FindMainTimer;
using bench_support::MainWindowShown;
using bench_support::StartWatching;
using bench_support::StopWatching;
using Clock = std::chrono::steady_clock;

struct TickFigures {
  long ticks = 0;
  double longestSeconds = 0;   // blocked in one tick that exchanged bytes
  std::vector<double> ratios;  // reserved before the run: no allocation while it is measured
};

// Times each tick of the main timer around its whole dispatch, by delivering the timer event
// itself.
class TickTimer : public QObject {
 public:
  explicit TickTimer(TickFigures& figures) : figures_(figures) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Timer) return false;
    const long long before = bytesIn + bytesOut;
    const Clock::time_point start = Clock::now();
    watched->event(event);
    const double blocked = std::chrono::duration<double>(Clock::now() - start).count();
    Note(blocked, bytesIn + bytesOut - before);
    return true;
  }

 private:
  void Note(double blocked, long long bytes) {
    ++figures_.ticks;
    if (bytes == 0) return;
    const double wire = static_cast<double>(bytes) * kBitsPerByte / kBaud;
    if (figures_.ratios.size() < figures_.ratios.capacity())
      figures_.ratios.push_back(blocked / wire);
    figures_.longestSeconds = std::max(figures_.longestSeconds, blocked);
  }

  TickFigures& figures_;
};

// The descriptor the open link reads and writes: the one that leads to the simulator's
// pseudo-terminal.
int FindLinkFd(const std::string& ptyPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path pty = fs::canonical(ptyPath, ec);
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", ec)) {
    std::error_code linkError;
    const fs::path target = fs::read_symlink(entry.path(), linkError);
    if (!linkError && target == pty) return std::stoi(entry.path().filename().string());
  }
  return -1;
}

struct ProcessUsage {
  double cpuSeconds = 0;
  long wakeUps = 0;  // voluntary context switches

  static ProcessUsage Now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
  }
  ProcessUsage operator-(const ProcessUsage& before) const {
    return {cpuSeconds - before.cpuSeconds, wakeUps - before.wakeUps};
  }
};

// The ratio below which `share` of the ticks stay.
double Percentile(std::vector<double> sorted, double share) {
  if (sorted.empty()) return 0;
  std::sort(sorted.begin(), sorted.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[at];
}

struct PhaseFigures {
  double cpuShare = 0;
  double cpuPerTickMs = 0;
  double p99Ratio = 0;
  long ticks = 0;
  bool measured = false;
  bool shown = false;
};

// Runs the event loop for `seconds` with every tick of the main timer measured.
PhaseFigures RunPhase(double seconds, QTimer* mainTimer) {
  TickFigures figures;
  figures.ratios.reserve(static_cast<std::size_t>(seconds * 1000 / kTickMs) + 16);
  TickTimer tickTimer(figures);
  mainTimer->installEventFilter(&tickTimer);
  QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer,
                     [] { platform::QuitUserInterface(0); });
  const bool shownBefore = MainWindowShown();
  const ProcessUsage before = ProcessUsage::Now();
  const Clock::time_point start = Clock::now();
  platform::RunUserInterface();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const ProcessUsage used = ProcessUsage::Now() - before;
  mainTimer->removeEventFilter(&tickTimer);
  PhaseFigures p;
  p.cpuShare = used.cpuSeconds / wall;
  p.ticks = figures.ticks;
  p.cpuPerTickMs =
      figures.ticks > 0 ? used.cpuSeconds * 1000 / static_cast<double>(figures.ticks) : 0;
  p.p99Ratio = Percentile(figures.ratios, 0.99);
  p.measured = !figures.ratios.empty() && fCommOpen;
  p.shown = shownBefore && MainWindowShown();
  std::printf(
      "    %-10s %4ld ticks, CPU %.2f %% of a core = %.3f ms a tick; wake-ups %.1f a tick; "
      "tick/wire p99 %.3f, longest tick %.1f ms%s\n",
      p.shown ? "" : "NOT SHOWN", figures.ticks, p.cpuShare * 100, p.cpuPerTickMs,
      figures.ticks > 0 ? static_cast<double>(used.wakeUps) / static_cast<double>(figures.ticks)
                        : 0,
      p.p99Ratio, figures.longestSeconds * 1000, fCommOpen ? "" : ", link CLOSED");
  return p;
}

struct Mark {
  int minute;
  PhaseFigures alone;
  PhaseFigures watched;
  double factor() const {
    return alone.cpuPerTickMs > 0 ? watched.cpuPerTickMs / alone.cpuPerTickMs : 0;
  }
};

// The monitor alone, then with a recording and curves that have `minutes` behind them.
bool RunMark(Mark& mark, double seconds, QTimer* mainTimer, testing_support::ProjectDir& dir) {
  std::printf("minute %d\n  monitor alone:\n", mark.minute);
  std::fflush(stdout);
  mark.alone = RunPhase(seconds, mainTimer);
  const std::string recordPath = dir.file("bench_" + std::to_string(mark.minute) + ".csv");
  if (!StartWatching(recordPath) || !FillCurvesPast(mark.minute)) {
    std::fprintf(stderr, "setup failed: recording or curves did not start\n");
    return false;
  }
  std::printf(
      "  recording and four curves, %d minutes of them behind (%d points a curve in view):\n",
      mark.minute, CurvePointsInView());
  std::fflush(stdout);
  mark.watched = RunPhase(seconds, mainTimer);
  const bool stillRecording = IsRecording();
  StopWatching();
  std::ifstream record(recordPath);
  const auto lines =
      std::count(std::istreambuf_iterator<char>(record), std::istreambuf_iterator<char>(), '\n');
  std::printf(
      "    recorded %ld lines (header included)%s; CPU a tick %.2f times the monitor alone\n",
      static_cast<long>(lines), stillRecording ? "" : ", the recording STOPPED early",
      mark.factor());
  return stillRecording;
}

// A first round of both phases, not measured: the curves window's and the recorder's first
// show, polish and file are no part of the ticks of a shift.
bool WarmUp(double seconds, QTimer* mainTimer, testing_support::ProjectDir& dir) {
  std::printf("warm-up, not measured:\n");
  RunPhase(seconds, mainTimer);
  if (!StartWatching(dir.file("bench_warm_up.csv")) || !FillCurvesPast(1)) return false;
  RunPhase(seconds, mainTimer);
  StopWatching();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [seconds per phase > 0]\n", argv[0]);
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (platform::InitRunTime(argc, argv) != 0) return 1;
  testing_support::ProjectDir dir;
  testing_support::SimProcess sim({"--baud", std::to_string(kBaud)});
  const bool opened = bench_support::OpenMonitor(dir, sim.ptyPath());
  watchedFd = FindLinkFd(sim.ptyPath());
  QTimer* mainTimer = FindMainTimer();
  if (!opened || watchedFd < 0 || mainTimer == nullptr) {
    std::fprintf(stderr, "setup failed: link %s, descriptor %d, timer %s\n",
                 opened ? "open" : "closed", watchedFd, mainTimer ? "found" : "not found");
    return 1;
  }
  std::printf(
      "%.0f s a phase at %d baud (%s); the curves' past before each phase is simulated, "
      "the phases are measured on the wall clock\n",
      seconds, kBaud, qPrintable(QApplication::platformName()));

  if (!WarmUp(std::min(seconds, kWarmUpSeconds), mainTimer, dir)) {
    std::fprintf(stderr, "setup failed: recording or curves did not start\n");
    return 1;
  }
  std::vector<Mark> marks;
  bool met = true;
  for (const int minute : kMarkMinutes) {
    Mark& mark = marks.emplace_back(Mark{minute, {}, {}});
    met = RunMark(mark, seconds, mainTimer, dir) && met;
  }
  ShutDown();

  std::printf("\nminute  alone ms/tick  curves ms/tick  factor (target <= %.1f)\n",
              kCpuFactorTarget);
  for (const Mark& mark : marks) {
    std::printf("%6d  %13.3f  %14.3f  %6.2f\n", mark.minute, mark.alone.cpuPerTickMs,
                mark.watched.cpuPerTickMs, mark.factor());
    met = met && mark.alone.measured && mark.watched.measured && mark.alone.shown &&
          mark.watched.shown && mark.factor() <= kCpuFactorTarget &&
          mark.alone.cpuShare <= kCpuTarget && mark.alone.p99Ratio <= kRatioTarget &&
          mark.watched.p99Ratio <= kRatioTarget;
  }
  const double first = marks.front().watched.cpuPerTickMs;
  const double last = marks.back().watched.cpuPerTickMs;
  const double drift = first > 0 ? last / first - 1 : 0;
  std::printf("curves at minute 60 against minute 1, a tick: %+.1f %% (target within %.0f %%)\n",
              drift * 100, kFlatTarget * 100);
  std::printf(
      "targets also: monitor alone <= %.0f %% of a core, tick/wire p99 <= %.1f in every phase\n",
      kCpuTarget * 100, kRatioTarget);
  met = met && std::abs(drift) <= kFlatTarget;
  std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
  platform::CloseRunTime();
  return met ? 0 : 2;
}
