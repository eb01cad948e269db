// The live monitor watching orvane-sim over the serial link at 19200 baud (line-rate emulation
// on), with the MAIN window shown, LIVE in front and the real main timer ticking every 0.2 s in
// the event loop. Two phases in one run: first the monitor alone, then with a recording to a
// file and the curves window drawing four measurements.
//
// Reports, for each phase:
//   - the CPU time of this process (the whole tool, the recorder's writer thread included) as a
//     fraction of one core; target <= 1 % alone, and with recording and curves at most 1.5 times
//     the figure alone;
//   - its voluntary context switches a second: the times it woke up, for a reply or a repaint;
//   - for every tick, the time the GUI thread was blocked in it against the wire time of the
//     bytes that tick exchanged (sent + received, 10 bits a byte at 19200 baud); the figure is
//     the 99th percentile of those ratios, target <= 1.1 in both phases, with the longest tick
//     beside it.
// The bytes are counted on the link's own descriptor: this program supplies read() and write(),
// which pass every call on to the kernel and count those on the pseudo-terminal.
//
// Run: build/bin/live_monitor_bench [seconds]     (per phase, default 60; shorter for a look)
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
constexpr double kDefaultSeconds = 60.0;
constexpr double kCpuTarget = 0.01;
constexpr double kCpuFactorTarget = 1.5;
constexpr double kRatioTarget = 1.1;  // 99th percentile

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

using bench_support::FindMainTimer;
using bench_support::MainWindowShown;
using bench_support::StartWatching;
using bench_support::ThreadCpuSeconds;
using Clock = std::chrono::steady_clock;

struct TickFigures {
  long ticks = 0;
  long ticksWithoutWire = 0;
  double longestSeconds = 0;
  double longestWireSeconds = 0;
  long long longestBytes = 0;
  double cpuInTicks = 0;       // of the GUI thread, inside the timer's dispatch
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
    const double cpuStart = ThreadCpuSeconds();
    const Clock::time_point start = Clock::now();
    watched->event(event);
    const double blocked = std::chrono::duration<double>(Clock::now() - start).count();
    figures_.cpuInTicks += ThreadCpuSeconds() - cpuStart;
    Note(blocked, bytesIn + bytesOut - before);
    return true;
  }

 private:
  void Note(double blocked, long long bytes) {
    ++figures_.ticks;
    if (bytes == 0) {
      ++figures_.ticksWithoutWire;
      return;
    }
    const double wire = static_cast<double>(bytes) * kBitsPerByte / kBaud;
    if (figures_.ratios.size() < figures_.ratios.capacity())
      figures_.ratios.push_back(blocked / wire);
    if (blocked > figures_.longestSeconds) {
      figures_.longestSeconds = blocked;
      figures_.longestWireSeconds = wire;
      figures_.longestBytes = bytes;
    }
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
  double p99Ratio = 0;
  bool measured = false;
  bool shown = false;
};

PhaseFigures Report(const char* phase, double seconds, const ProcessUsage& used, bool shown,
                    const TickFigures& f) {
  PhaseFigures p;
  p.cpuShare = used.cpuSeconds / seconds;
  p.p99Ratio = Percentile(f.ratios, 0.99);
  p.measured = !f.ratios.empty();
  p.shown = shown;
  const double longestRatio =
      f.longestWireSeconds > 0 ? f.longestSeconds / f.longestWireSeconds : 0;
  std::printf(
      "%s: %.1f s at %d baud, %ld ticks (%ld without an exchange), link %s, window %s (%s)\n",
      phase, seconds, kBaud, f.ticks, f.ticksWithoutWire, fCommOpen ? "open" : "CLOSED",
      shown ? "shown" : "NOT SHOWN", qPrintable(QApplication::platformName()));
  std::printf("  CPU: %.3f s = %.2f %% of one core; %.3f s of it in the ticks\n", used.cpuSeconds,
              p.cpuShare * 100, f.cpuInTicks);
  std::printf("  wake-ups: %.1f voluntary context switches a second, %.1f a tick\n",
              static_cast<double>(used.wakeUps) / seconds,
              f.ticks > 0 ? static_cast<double>(used.wakeUps) / static_cast<double>(f.ticks) : 0);
  std::printf(
      "  ratio of the ticks with an exchange: 99th percentile %.3f (target <= %.1f), median %.3f\n",
      p.p99Ratio, kRatioTarget, Percentile(f.ratios, 0.5));
  std::printf("  longest tick: %.1f ms blocked, wire %.1f ms (%lld bytes): ratio %.3f\n",
              f.longestSeconds * 1000, f.longestWireSeconds * 1000, f.longestBytes, longestRatio);
  return p;
}

// Runs the event loop for `seconds` with every tick of the main timer measured.
PhaseFigures RunPhase(const char* phase, double seconds, QTimer* mainTimer) {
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
  return Report(phase, wall, used, shownBefore && MainWindowShown(), figures);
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

  const PhaseFigures alone = RunPhase("monitor alone", seconds, mainTimer);
  const std::string recordPath = dir.file("bench.csv");
  if (!StartWatching(recordPath)) {
    std::fprintf(stderr, "setup failed: recording or curves did not start\n");
    return 1;
  }
  const PhaseFigures watched = RunPhase("recording and four curves", seconds, mainTimer);
  const bool stillRecording = IsRecording();
  ShutDown();
  std::ifstream record(recordPath);
  const auto lines =
      std::count(std::istreambuf_iterator<char>(record), std::istreambuf_iterator<char>(), '\n');
  std::printf("recorded %ld lines (header included)%s\n", static_cast<long>(lines),
              stillRecording ? "" : "; the recording STOPPED before the end");

  const double cpuFactor = alone.cpuShare > 0 ? watched.cpuShare / alone.cpuShare : 0;
  std::printf("CPU with recording and curves: %.2f times the monitor alone (target <= %.1f)\n",
              cpuFactor, kCpuFactorTarget);
  const bool met = alone.measured && watched.measured && alone.shown && watched.shown &&
                   stillRecording && alone.cpuShare <= kCpuTarget &&
                   cpuFactor <= kCpuFactorTarget && alone.p99Ratio <= kRatioTarget &&
                   watched.p99Ratio <= kRatioTarget;
  std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
  platform::CloseRunTime();
  return met ? 0 : 2;
}
