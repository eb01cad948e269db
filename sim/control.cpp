/*
 * Turns bytes from the control input into command lines and answers each one on standard output.
 * ServeControlInput buffers partial input across calls in pendingInput. HandleControlLine splits
 * each line at its first space into verb and argument and dispatches it to the fault, model, log
 * or identity setters. A line longer than kMaxLine bytes is dropped with one error answer.
 */
#include "control.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "areas.h"
#include "faults.h"
#include "frame_log.h"
#include "handlers.h"
#include "live_model.h"
#include "options.h"

namespace sim {
namespace {

constexpr std::size_t kMaxLine = 4096;

std::string pendingInput;
bool discardingLongLine = false;

std::string Ok(bool ok, const std::string& why) {
  return ok ? "ok" : "error " + why;
}

// Sets known to false and returns an empty answer when the verb is not an identity command, so
// HandleControlLine can report it as unknown.
std::string SetIdentity(const std::string& verb, const std::string& arg, bool& known) {
  Identity& id = CurrentIdentity();
  known = true;
  if (verb == "form") return Ok(ParseForm(arg, id.liveForm), "form is 62 or 120");
  if (verb == "firmware-code") return Ok(ParseFirmwareCode(arg, id.firmwareCode), "bad code");
  if (verb == "par-version") return Ok(ParseParVersion(arg, id.parVersion), "one letter");
  if (verb == "version-text") {
    if (arg.size() > kMaxVersionText) return "error longer than 128 bytes";
    id.versionText = arg;
    return "ok";
  }
  if (verb == "data-name") {
    SetDataName(arg);
    return "ok";
  }
  if (verb == "serial") {
    std::uint16_t ext = 0, num = 0;
    if (!ParseSerial(arg, ext, num)) return "error serial is EXT:NUM";
    SetSerial(ext, num);
    return "ok";
  }
  known = false;
  return "";
}

// The field runs to the first space of arg and the value is the rest. For get, any value is
// ignored.
std::string SetOrGet(const std::string& verb, const std::string& arg) {
  const std::size_t space = arg.find(' ');
  const std::string field = arg.substr(0, space);
  const std::string value = space == std::string::npos ? "" : arg.substr(space + 1);
  std::string error;
  if (verb == "set") return Ok(SetModelField(field, value, error), error);
  std::string result;
  if (!GetModelField(field, result, error)) return "error " + error;
  return "ok " + result;
}

void Answer(const std::string& text) {
  const std::string line = text + "\n";
  // Standard output is a pipe or a file: a short write only happens when the reader has gone.
  if (write(STDOUT_FILENO, line.data(), line.size()) < 0) return;
}

}  // namespace

// For example "fault slow:200:3" gives verb fault and arg slow:200:3. A line without a space is
// all verb with an empty arg.
std::string HandleControlLine(const std::string& line, bool& quit) {
  const std::size_t space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
  if (verb == "quit") {
    quit = true;
    return "ok";
  }
  if (verb == "clear-log") return Ok(ClearFrameLog(), "cannot empty the log");
  if (verb == "fault") {
    Fault fault;
    std::string error;
    if (!ParseFault(arg, fault, error)) return "error " + error;
    SetFault(fault);
    return "ok";
  }
  if (verb == "set" || verb == "get") return SetOrGet(verb, arg);
  bool known = false;
  std::string answer = SetIdentity(verb, arg, known);
  return known ? answer : "error unknown command " + verb;
}

bool ServeControlInput(int fd, bool& quit) {
  char chunk[1024];
  const ssize_t n = read(fd, chunk, sizeof(chunk));
  // EINTR and EAGAIN keep the input watched, while any other read error ends it like end of input.
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  pendingInput.append(chunk, static_cast<std::size_t>(n));
  std::size_t newline;
  // Stops once quit is set, leaving any later lines unanswered in pendingInput. A trailing CR is
  // dropped so CRLF input works.
  while (!quit && (newline = pendingInput.find('\n')) != std::string::npos) {
    std::string line = pendingInput.substr(0, newline);
    pendingInput.erase(0, newline + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (discardingLongLine) {
      discardingLongLine = false;
      continue;
    }
    Answer(HandleControlLine(line, quit));
  }
  // Only text without a newline can remain here, so more than kMaxLine bytes means an overlong
  // line. Its tail, up to the next newline, is then dropped without an answer.
  if (pendingInput.size() > kMaxLine) {
    pendingInput.clear();
    discardingLongLine = true;
    Answer("error line too long");
  }
  return true;
}

}  // namespace sim
