// The live monitor left running with a recording and four curves, as a technician leaves it over
// a shift: orvane-sim at 19200 baud on COM7, the real main timer in the event loop, the recorder
// writing every record, and the curves window keeping its 60 minutes of samples and drawing all
// of them. Once that window is full, samples older than it go as new ones come: the memory of
// the program must level off there.
//
// Every sampling interval it prints the resident set size, the recording's size and lines, and
// the points each watched curve holds. The figure is the growth of the resident set from the
// minute the window has been full for five minutes to the end of the run; target < 2 MiB. A run
// too short to reach that minute plus five more reports its samples and no verdict.
//
// Run: build/bin/live_soak_bench [minutes] [seconds between samples]   (default 120 and 60)
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "live_watching.h"
#include "sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultMinutes = 120;
constexpr double kDefaultSampleSeconds = 60;
constexpr double kSettledMinute = platform::kPlotMaxMinutes + 5;
constexpr double kMinVerdictMinutes = kSettledMinute + 5;
constexpr double kGrowthTargetMiB = 2.0;

double ResidentMiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

long LinesIn(const std::string& path) {
  std::ifstream in(path);
  return static_cast<long>(
      std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

struct Sample {
  double minute;
  double residentMiB;
};

class Soak {
 public:
  Soak(std::string recordPath, Clock::time_point start)
      : recordPath_(std::move(recordPath)), start_(start) {}

  void take() {
    const double minute = std::chrono::duration<double>(Clock::now() - start_).count() / 60;
    const double resident = ResidentMiB();
    samples_.push_back({minute, resident});
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(recordPath_, ec);
    std::printf("%7.1f min  RSS %8.2f MiB  recording %9lld bytes %7ld lines%s  points", minute,
                resident, ec ? -1LL : static_cast<long long>(bytes), LinesIn(recordPath_),
                IsRecording() ? "" : " (STOPPED)");
    for (const int curve : bench_support::kWatchedCurves) {
      int count = -1;
      platform::GetPlotPointCount(hLivePlot, curve, &count);
      std::printf(" %d", count);
    }
    std::printf("\n");
    std::fflush(stdout);
  }

  // The growth from the first sample at or after the settled minute to the last; false when the
  // run did not get far enough past it.
  bool growthAfterSettling(double* growthMiB, double* fromMinute) const {
    if (samples_.empty() || samples_.back().minute < kMinVerdictMinutes) return false;
    for (const Sample& s : samples_) {
      if (s.minute < kSettledMinute) continue;
      *growthMiB = samples_.back().residentMiB - s.residentMiB;
      *fromMinute = s.minute;
      return true;
    }
    return false;
  }
  double peakMiB() const {
    double peak = 0;
    for (const Sample& s : samples_) peak = std::max(peak, s.residentMiB);
    return peak;
  }

 private:
  std::string recordPath_;
  Clock::time_point start_;
  std::vector<Sample> samples_;
};

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : kDefaultMinutes;
  const double sampleSeconds = argc > 2 ? std::atof(argv[2]) : kDefaultSampleSeconds;
  if (minutes <= 0 || sampleSeconds <= 0) {
    std::fprintf(stderr, "usage: %s [minutes > 0] [seconds between samples > 0]\n", argv[0]);
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (platform::InitRunTime(argc, argv) != 0) return 1;
  testing_support::ProjectDir dir;
  testing_support::SimProcess sim({"--baud", "19200"});
  const std::string recordPath = dir.file("soak.csv");
  if (!bench_support::OpenMonitor(dir, sim.ptyPath()) ||
      !bench_support::StartWatching(recordPath)) {
    std::fprintf(stderr, "setup failed: link, recording or curves did not start\n");
    return 1;
  }
  // The whole window drawn: every kept sample is a drawn point.
  platform::SetPlotMinutes(hLivePlot, platform::kPlotMaxMinutes);

  const Clock::time_point start = Clock::now();
  Soak soak(recordPath, start);
  soak.take();
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&soak] { soak.take(); });
  sampler.start(static_cast<int>(sampleSeconds * 1000));
  QTimer::singleShot(static_cast<int>(minutes * 60 * 1000), Qt::PreciseTimer, [&soak] {
    soak.take();
    platform::QuitUserInterface(0);
  });
  platform::RunUserInterface();
  sampler.stop();
  const bool stillRecording = IsRecording();
  const bool linkOpen = fCommOpen;
  ShutDown();

  std::printf("peak RSS %.2f MiB; recording %s, link %s at the end\n", soak.peakMiB(),
              stillRecording ? "running" : "STOPPED", linkOpen ? "open" : "CLOSED");
  double growth = 0, from = 0;
  bool met = stillRecording && linkOpen;
  if (soak.growthAfterSettling(&growth, &from)) {
    std::printf(
        "RSS growth from minute %.1f (window full since minute %d) to the end: %.2f MiB "
        "(target < %.1f)\n",
        from, platform::kPlotMaxMinutes, growth, kGrowthTargetMiB);
    met = met && growth < kGrowthTargetMiB;
    std::printf("%s\n", met ? "target met" : "TARGET MISSED");
  } else {
    std::printf(
        "run shorter than %.0f minutes: the window was not full long enough for a "
        "verdict\n",
        kMinVerdictMinutes);
    met = false;
  }
  platform::CloseRunTime();
  return met ? 0 : 2;
}
