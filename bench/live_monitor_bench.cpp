// The live monitor watching orvane-sim over the serial link at 19200 baud (line-rate emulation
// on), with LIVE in front and the real main timer ticking every 0.2 s in the event loop.
//
// Reports:
//   - the CPU time of this process (the whole tool) as a fraction of one core; target <= 2 %;
//   - for every tick, the time the GUI thread was blocked in it against the wire time of the
//     bytes that tick exchanged (sent + received, 10 bits a byte at 19200 baud); the longest
//     tick's ratio is the figure, target <= 1.2.
// The bytes are counted on the link's own descriptor: this program supplies read() and write(),
// which pass every call on to the kernel and count those on the pseudo-terminal.
//
// Run: build/bin/live_monitor_bench [seconds]     (default 60; a shorter run for a quick look)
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
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/com_port.h"
#include "app/connection.h"
#include "app/panels.h"
#include "app/startup.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"
#include "sim_process.h"

extern "C" long syscall(long number, ...);

namespace {

constexpr int kBaud = 19200;
constexpr double kBitsPerByte = 10.0;  // 8N1
constexpr int kComPort = 7;
constexpr int kTickMs = 200;
constexpr double kDefaultSeconds = 60.0;
constexpr double kCpuTarget = 0.02;
constexpr double kRatioTarget = 1.2;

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

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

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

// The one timer control of the program: TIMglobal's timer, ticking every 0.2 s.
QTimer* FindMainTimer() {
  QTimer* found = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QTimer* timer : top->findChildren<QTimer*>()) {
      if (timer->interval() != kTickMs || !timer->isActive()) continue;
      if (found != nullptr && found != timer) return nullptr;  // not unique: refuse to guess
      found = timer;
    }
  }
  return found;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The ratio below which `share` of the ticks stay.
double Percentile(std::vector<double> sorted, double share) {
  if (sorted.empty()) return 0;
  std::sort(sorted.begin(), sorted.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[at];
}

int Report(double seconds, double cpu, const TickFigures& f) {
  const double cpuShare = cpu / seconds;
  const double longestRatio =
      f.longestWireSeconds > 0 ? f.longestSeconds / f.longestWireSeconds : 0;
  const bool measured = !f.ratios.empty();
  std::printf("live monitor: %.1f s at %d baud, %ld ticks (%ld without an exchange), link %s\n",
              seconds, kBaud, f.ticks, f.ticksWithoutWire, fCommOpen ? "open" : "CLOSED");
  std::printf("CPU: %.3f s = %.2f %% of one core (target <= %.0f %%); %.3f s of it in the ticks\n",
              cpu, cpuShare * 100, kCpuTarget * 100, f.cpuInTicks);
  std::printf(
      "longest tick: %.1f ms blocked, wire %.1f ms (%lld bytes): ratio %.3f (target <= %.1f)\n",
      f.longestSeconds * 1000, f.longestWireSeconds * 1000, f.longestBytes, longestRatio,
      kRatioTarget);
  std::printf(
      "ratio of the ticks with an exchange: median %.3f, 99th percentile %.3f, highest %.3f\n",
      Percentile(f.ratios, 0.5), Percentile(f.ratios, 0.99), Percentile(f.ratios, 1.0));
  const bool met = fCommOpen && measured && cpuShare <= kCpuTarget && longestRatio <= kRatioTarget;
  std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
  return met ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [seconds > 0]\n", argv[0]);
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (ui::InitRunTime(argc, argv) != 0) return 1;
  testing_support::ProjectDir dir;
  testing_support::SimProcess sim({"--baud", std::to_string(kBaud)});
  dir.linkPort(kComPort, sim.ptyPath());
  if (StartUp() != 0) return 1;

  ui::SetCtrlVal(hMainPanel, MainCtl::RINGport, kComPort);
  CommOnOff(hMainPanel, MainCtl::TBcom, ui::EVENT_COMMIT, nullptr, 0, 0);
  watchedFd = FindLinkFd(sim.ptyPath());
  QTimer* mainTimer = FindMainTimer();
  if (!fCommOpen || watchedFd < 0 || mainTimer == nullptr) {
    std::fprintf(stderr, "setup failed: link %s, descriptor %d, timer %s\n",
                 fCommOpen ? "open" : "closed", watchedFd, mainTimer ? "found" : "not found");
    return 1;
  }
  Live(hMainPanel, MainCtl::CBlive, ui::EVENT_COMMIT, nullptr, 0, 0);

  TickFigures figures;
  figures.ratios.reserve(static_cast<std::size_t>(seconds * 1000 / kTickMs) + 16);
  TickTimer tickTimer(figures);
  mainTimer->installEventFilter(&tickTimer);
  QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer,
                     [] { ui::QuitUserInterface(0); });
  const double cpuBefore = CpuSeconds();
  const Clock::time_point start = Clock::now();
  ui::RunUserInterface();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  mainTimer->removeEventFilter(&tickTimer);

  const int result = Report(wall, cpu, figures);
  ShutDown();
  ui::CloseRunTime();
  return result;
}
