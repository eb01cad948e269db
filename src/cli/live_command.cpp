// `live`: the live record polled as the monitor polls it, every 0.2 s alternately a ping and a
// live data request, each good record one spreadsheet line, the same line as the panel tool's
// recording.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "commands.h"
#include "core/live_csv.h"
#include "core/live_records.h"
#include "device/controller_checks.h"
#include "device/files.h"
#include "device/line_file.h"
#include "device/live_requests.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "unit_session.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTick = std::chrono::milliseconds(200);
// As the panel tool's main timer: this many failed ticks in a row and the link counts as lost.
constexpr int kFailedTickLimit = 5;
constexpr std::size_t kDataNameSize = 32;

volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The monitor's state between records: the bus-voltage filter and the ten error-list lines.
struct Monitor {
  double busFilt = 0.0;
  std::string errLines[ERR_LIST_LINES];
  Monitor() {
    for (std::string& line : errLines) line = ERR_LIST_BLANK_TEXT;
  }

  LiveShown take(const std::uint8_t* liveData) {
    for (const LiveMeasure& row : kLiveMeasures) {
      if (std::string_view(row.field) == "vDcBus")
        busFilt = FilterBusVoltage(busFilt, LiveMeasureValue(row, liveData));
    }
    // No operator enters a reference bus voltage here: it reads as 0.
    LiveShown shown = LiveShownFromRecord(liveData, busFilt, 0.0, LiveCommand);
    char entry[ERR_LIST_TEXT_SIZE];
    FormatErrListEntry(liveData, entry);
    ErrLine lines[ERR_LIST_LINES];
    CollectErrList(liveData[LiveField::errListPos], &errListCount, lines);
    for (int i = 0; i < ERR_LIST_LINES; ++i) {
      if (lines[i] == ErrLine::Blank) errLines[i] = ERR_LIST_BLANK_TEXT;
      if (lines[i] == ErrLine::Entry) errLines[i] = entry;
      if (errLines[i] != ERR_LIST_BLANK_TEXT) shown.errLines.push_back(errLines[i]);
    }
    return shown;
  }
};

// Where the lines go: standard output, or the file, each line as it comes, so that an interrupt,
// a lost link or a killed command keeps every line recorded before it.
class Output {
 public:
  explicit Output(const std::string& path) : path_(path) {}

  bool open(device::Existing existing) { return path_.empty() || file_.open(path_, existing); }
  void write(std::string text) {
    if (path_.empty()) {
      if (!WriteStandardOutput(text)) stdoutFailed_ = true;
    } else {
      file_.append(std::move(text));
    }
  }
  // A failed write ends the command at once: nothing after it would be kept anyway.
  bool failed() const { return stdoutFailed_ || file_.error() != device::LineFileError::None; }
  // Every line is on the disk, or the file was stopped by a failure (it then ends with its last
  // whole line).
  bool close() {
    file_.close();
    return !failed();
  }
  // Why the output failed; standard output tells its own failure when the command ends.
  void reportFailure() const {
    if (!path_.empty())
      std::fprintf(stderr, "orvane-cli: %s: %s\n", path_.c_str(),
                   device::LineFileErrorText(file_.error()));
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  device::LineFile file_;
  bool stdoutFailed_ = false;
};

}  // namespace

int RunLive(const CliOptions& options) {
  const std::vector<std::string> ports = PortsOf(options);
  if (ports.size() != 1 || !FilesOf(options).empty()) {
    std::fputs("orvane-cli: live needs one --port\n", stderr);
    return EXIT_USAGE;
  }
  const device::Existing existing =
      options.force ? device::Existing::Replace : device::Existing::Keep;
  struct stat st {};
  if (existing == device::Existing::Keep && !options.csv.empty() &&
      lstat(options.csv.c_str(), &st) == 0) {
    std::fprintf(stderr, "orvane-cli: %s exists; --force replaces it\n", options.csv.c_str());
    return EXIT_BAD_FILE;
  }
  const int connected = ConnectUnit(ports[0]);
  if (connected != EXIT_DONE) return connected;
  CatchInterrupts();

  // The first step refreshes the data-set name and the identification, as the monitor does when
  // it comes to the front.
  char dataName[kDataNameSize] = "";
  GetDataName(dataName, sizeof dataName, 0);
  device::ReadIdentification();

  Output out(options.csv);
  if (!out.open(existing)) {
    DisconnectUnit();
    std::fprintf(stderr, "orvane-cli: %s cannot be written\n", out.path().c_str());
    return EXIT_BAD_FILE;
  }
  out.write(LiveCsvHeader());
  Monitor monitor;
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start;
  bool pingTurn = true;
  int failedTicks = 0;
  int liveErrors = 0;
  while (!stopRequested && failedTicks < kFailedTickLimit && !out.failed()) {
    if (options.seconds > 0.0 &&
        std::chrono::duration<double>(Clock::now() - start).count() >= options.seconds)
      break;
    bool ok = true;
    if (pingTurn) {
      ok = device::PingController();
    } else if (device::RequestLiveData()) {
      liveErrors = 0;
      const std::string stamp = FormatLocalTimestamp(std::chrono::system_clock::now());
      out.write(LiveCsvLine(stamp, monitor.take(LiveData)));
    } else {
      ok = ++liveErrors <= kLiveErrTolerance;
    }
    pingTurn = !pingTurn;
    failedTicks = ok ? 0 : failedTicks + 1;
    next += kTick;
    std::this_thread::sleep_until(next);
  }
  DisconnectUnit();
  const bool written = out.close();
  if (failedTicks >= kFailedTickLimit) {
    std::fprintf(stderr, "orvane-cli: the controller on %s stopped answering\n", ports[0].c_str());
    return EXIT_TRANSFER_FAILED;
  }
  if (!written) {
    out.reportFailure();
    return EXIT_BAD_FILE;
  }
  return EXIT_DONE;
}
