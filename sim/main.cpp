// orvane-sim: the Orvane controller on a pseudo-terminal, for the tests, the benchmarks and the
// demo. See --help for the options and the control lines, faults.h for the faults.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "areas.h"
#include "control.h"
#include "faults.h"
#include "frame_codec.h"
#include "frame_log.h"
#include "handlers.h"
#include "line.h"
#include "live_model.h"
#include "options.h"
#include "orvane_version.h"
#include "pty.h"

namespace sim {
namespace {

// A partial frame with no new byte for this long is given up, so that a stray byte cannot make
// the reader wait for the rest of a frame that never comes.
constexpr std::int64_t kStaleFrameNs = 100'000'000;
constexpr unsigned long kTimerSlackNs = 1000;  // keeps line-rate deadlines sharp

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  if (write(signalPipe[1], &byte, 1) < 0) return;  // the pipe being full already tells it
}

bool InstallSignals() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  signal(SIGPIPE, SIG_IGN);
  return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

double NowSeconds() {
  return static_cast<double>(NowNs()) / 1e9;
}

struct Run {
  Options options;
  Pty pty;
  FrameReader reader;
  std::int64_t lastByteAt = 0;
};

void Serve(Run& run, const Frame& frame) {
  LogFrame(frame);
  Reply reply;
  HandleFrame(frame, NowSeconds(), reply);
  if (!reply.silent) {
    ReplyWire wire;
    BuildReplyWire(frame.command(), CurrentIdentity().firmwareCode, reply.data, reply.length, wire);
    if (wire.size > 0 && !SendAtLineRate(run.pty.master, wire.bytes, wire.size, wire.delayMs)) {
      std::fprintf(stderr, "orvane-sim: reply not taken by the other end; dropped\n");
    }
  }
  // Saved after the reply, so the file's sync does not delay the acknowledgement on the wire.
  std::string error;
  if (reply.areaStored && !run.options.areasPath.empty() &&
      !SaveAreas(run.options.areasPath, error)) {
    std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
  }
}

void ServeFrames(Run& run) {
  Frame frame;
  while (run.reader.Next(frame)) Serve(run, frame);
}

void ReadLine(Run& run) {
  for (;;) {
    const ssize_t n = read(run.pty.master, run.reader.Tail(), run.reader.Room());
    if (n <= 0) break;
    run.reader.Appended(static_cast<std::size_t>(n));
    NoteReceived(static_cast<std::size_t>(n));
    run.lastByteAt = NowNs();
    ServeFrames(run);
  }
}

// Drops the stale partial frame byte by byte until a frame inside it is found or nothing is left.
void ExpireStale(Run& run) {
  Frame frame;
  while (run.reader.HasPartial()) {
    run.reader.DropFront();
    if (run.reader.Next(frame)) {
      Serve(run, frame);
      ServeFrames(run);
      return;
    }
  }
}

int PollTimeoutMs(const Run& run) {
  if (!run.reader.HasPartial()) return -1;
  const std::int64_t left = run.lastByteAt + kStaleFrameNs - NowNs();
  return left <= 0 ? 0 : static_cast<int>(left / 1'000'000 + 1);
}

void Loop(Run& run) {
  bool quit = false;
  bool controlOpen = true;
  while (!quit) {
    pollfd fds[3] = {{run.pty.master, POLLIN, 0},
                     {signalPipe[0], POLLIN, 0},
                     {controlOpen ? STDIN_FILENO : -1, POLLIN, 0}};
    const int ready = poll(fds, 3, PollTimeoutMs(run));
    if (ready < 0 && errno != EINTR) break;
    if (fds[1].revents != 0) break;
    if (fds[0].revents & POLLIN) ReadLine(run);
    if (fds[2].revents != 0) controlOpen = ServeControlInput(STDIN_FILENO, quit);
    if (run.reader.HasPartial() && NowNs() - run.lastByteAt >= kStaleFrameNs) ExpireStale(run);
  }
}

bool Prepare(Run& run) {
  std::string error;
  ResetAreas();
  const Options& o = run.options;
  if (!o.areasPath.empty() && !LoadAreas(o.areasPath, error) && !error.empty()) {
    std::fprintf(stderr, "orvane-sim: %s; starting with fresh areas\n", error.c_str());
  }
  if (o.serialGiven || o.areasPath.empty()) SetSerial(o.serialExt, o.serialNum);
  if (o.dataNameGiven) SetDataName(o.dataName);
  CurrentIdentity() = o.identity;
  SetFault(o.fault);
  SetLineRate(o.baud);
  if ((!o.logPath.empty() && !OpenFrameLog(o.logPath, error)) || !OpenPty(run.pty, error) ||
      (!o.linkPath.empty() && !PlaceLink(o.linkPath, run.pty.slavePath, error))) {
    std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
    return false;
  }
  StartLiveModel(NowSeconds());
  return true;
}

int Main(int argc, char** argv) {
  Run run;
  std::string error;
  if (!ParseOptions(argc, argv, run.options, error)) {
    std::fprintf(stderr, "orvane-sim: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (run.options.help) {
    PrintUsage(stdout);
    return 0;
  }
  if (run.options.version) {
    std::printf("orvane-sim %s\n", ORVANE_VERSION);
    return 0;
  }
  prctl(PR_SET_TIMERSLACK, kTimerSlackNs);
  if (!InstallSignals()) {
    std::perror("orvane-sim: signals");
    return 1;
  }
  if (!Prepare(run)) {
    ClosePty(run.pty);
    return 1;
  }
  std::printf("ready %s\n", run.pty.slavePath.c_str());
  std::fflush(stdout);
  Loop(run);
  if (!run.options.linkPath.empty()) RemoveLink(run.options.linkPath, run.pty.slavePath);
  ClosePty(run.pty);
  CloseFrameLog();
  return 0;
}

}  // namespace
}  // namespace sim

int main(int argc, char** argv) {
  return sim::Main(argc, argv);
}
