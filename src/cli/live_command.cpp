// `live`: the live record polled as the monitor polls it, every 0.2 s alternately a ping and a
// live data request, each good record one spreadsheet line, the same line as the panel tool's
// recording.
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "commands.h"
#include "core/live_csv.h"
#include "core/live_records.h"
#include "device/controller_checks.h"
#include "device/file_bytes.h"
#include "device/line_file.h"
#include "device/live_requests.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "live_json.h"
#include "output.h"
#include "unit_batch.h"
#include "unit_session.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTick = std::chrono::milliseconds(200);
// As the panel tool's main timer: this many failed ticks in a row and the link counts as lost.
constexpr int kFailedTickLimit = 5;
constexpr std::size_t kDataNameSize = 32;

// Ends every unit's polling: an interrupt, or the reader of standard output gone.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void RequestStop(int) {
  stopRequested = true;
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

// How the records are written: to standard output (with several units each line after its port
// and a tab) or to the unit's file, each line as it comes, so that an interrupt, a lost link or
// a killed command keeps every line recorded before it.
struct LiveFormat {
  std::string csv;  // the file, or with several units the folder; empty for standard output
  bool several;
  bool json;
  device::Existing existing;
};

class Output {
 public:
  Output(const LiveFormat& format, const std::string& port) : format_(format), port_(port) {}

  bool open(const std::string& serial) {
    if (format_.csv.empty()) return true;
    path_ = format_.several
                ? (std::filesystem::path(format_.csv) / ("SN" + serial + ".csv")).string()
                : format_.csv;
    return file_.open(path_, format_.existing);
  }
  void header() {
    if (!format_.json || !format_.csv.empty()) write(LiveCsvHeader());
  }
  void record(const std::string& stamp, const LiveShown& shown) {
    if (format_.json && format_.csv.empty()) {
      Json line;
      if (format_.several) line["port"] = port_;
      line.update(LiveRecordJson(stamp, shown));
      write(line.dump() + "\n");
    } else {
      write(LiveCsvLine(stamp, shown));
    }
  }
  // A failed write ends the unit's polling at once: nothing after it would be kept anyway.
  bool failed() const { return stdoutFailed_ || file_.error() != device::LineFileError::None; }
  // Every line is on the disk, or the file was stopped by a failure (it then ends with its last
  // whole line).
  bool close() {
    file_.close();
    return !failed();
  }
  // Why the file failed; standard output tells its own failure when the command ends.
  void reportFailure() const {
    if (!path_.empty())
      std::fprintf(stderr, "orvane-cli: %s: %s\n", path_.c_str(),
                   device::LineFileErrorText(file_.error()));
  }
  const std::string& path() const { return path_; }

 private:
  void write(std::string text) {
    if (!format_.csv.empty()) {
      file_.append(std::move(text));
      return;
    }
    if (format_.several && !format_.json) text = port_ + "\t" + text;
    if (!WriteStandardOutput(text)) stdoutFailed_ = true;
  }

  const LiveFormat& format_;
  std::string port_, path_;
  device::LineFile file_;
  bool stdoutFailed_ = false;
};

// Polls until the time is up, the link is lost, or the command is stopped; the number of
// records and whether the link was lost.
void Poll(double seconds, Output* out, int* records, bool* lost) {
  Monitor monitor;
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start;
  bool pingTurn = true;
  int failedTicks = 0;
  int liveErrors = 0;
  while (!stopRequested && failedTicks < kFailedTickLimit && !out->failed()) {
    if (seconds > 0.0 && std::chrono::duration<double>(Clock::now() - start).count() >= seconds)
      break;
    bool ok = true;
    if (pingTurn) {
      ok = device::PingController();
    } else if (device::RequestLiveData()) {
      liveErrors = 0;
      const std::string stamp = FormatLocalTimestamp(std::chrono::system_clock::now());
      out->record(stamp, monitor.take(LiveData));
      ++*records;
    } else {
      ok = ++liveErrors <= kLiveErrTolerance;
    }
    pingTurn = !pingTurn;
    failedTicks = ok ? 0 : failedTicks + 1;
    next += kTick;
    std::this_thread::sleep_until(next);
  }
  *lost = failedTicks >= kFailedTickLimit;
}

void LiveUnit(const LiveFormat& format, double seconds, UnitOutcome* outcome) {
  outcome->code = ConnectUnit(outcome->port);
  if (outcome->code != EXIT_DONE) return;
  // The first step refreshes the data-set name and the identification, as the monitor does when
  // it comes to the front.
  char dataName[kDataNameSize] = "";
  GetDataName(dataName, sizeof dataName, 0);
  device::ReadIdentification();
  outcome->serial = ShownSerial();

  Output out(format, outcome->port);
  if (!out.open(outcome->serial)) {
    const std::string cause = device::WriteFailureText(errno);
    DisconnectUnit();
    std::fprintf(stderr, "orvane-cli: %s cannot be written: %s\n", out.path().c_str(),
                 cause.c_str());
    outcome->code = EXIT_BAD_FILE;
    return;
  }
  out.header();
  int records = 0;
  bool lost = false;
  Poll(seconds, &out, &records, &lost);
  // Released before anything else, so the next program can open the port at once.
  DisconnectUnit();
  // A reader that went away (`live | head -1`) ends every unit's polling, and the command, done.
  const bool readerGone = StandardOutputReaderGone();
  if (readerGone) {
    AcceptGoneReader();
    stopRequested = true;
  }
  const bool written = out.close();
  outcome->json["records"] = records;
  if (lost) {
    std::fprintf(stderr, "orvane-cli: the controller on %s stopped answering\n",
                 outcome->port.c_str());
    outcome->code = EXIT_TRANSFER_FAILED;
  } else if (!written && !readerGone) {
    out.reportFailure();
    outcome->code = EXIT_BAD_FILE;
  }
}

}  // namespace

int RunLive(const CliOptions& options) {
  const std::vector<std::string> ports = TargetPorts(options);
  if (ports.empty()) return NoPortsCode(options);
  const LiveFormat format{options.csv, ports.size() > 1, options.json,
                          options.force ? device::Existing::Replace : device::Existing::Keep};
  const int prepared =
      PrepareOutput(format.csv, format.several && !format.csv.empty(), format.existing);
  if (prepared != EXIT_DONE) return prepared;
  CatchInterrupts();
  const int worst = RunOnUnits(
      options, ports, [&](UnitOutcome* outcome) { LiveUnit(format, options.seconds, outcome); });
  return worst;
}
