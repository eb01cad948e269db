/*
 * Parses fault specs into the single Fault held in current and applies it where replies and block
 * transfers ask for it. Parsing and setting are separate calls, so a spec can be checked without
 * replacing the active fault. BuildReplyWire applies reply faults through TakeReplyFault, which
 * counts limited faults down. Block-transfer faults are answered by the query functions, and of
 * these only AckOffset clears its fault, a one-shot rewind.
 */
#include "faults.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame_codec.h"

namespace sim {
namespace {

enum class ArgKind { None, Count, Millis, Block, Rewind, Area };

struct FaultName {
  const char* name;
  FaultKind kind;
  ArgKind args;
};

// ParseFault matches names here exactly, so case matters. The args column picks the ParseArgs rule
// for the colon-separated arguments.
constexpr FaultName kNames[] = {
    {"none", FaultKind::None, ArgKind::None},
    {"silence", FaultKind::Silence, ArgKind::Count},
    {"half-header", FaultKind::HalfHeader, ArgKind::Count},
    {"header-only", FaultKind::HeaderOnly, ArgKind::Count},
    {"bad-start", FaultKind::BadStart, ArgKind::Count},
    {"wrong-command", FaultKind::WrongCommand, ArgKind::Count},
    {"wrong-code", FaultKind::WrongCode, ArgKind::Count},
    {"bad-checksum", FaultKind::BadChecksum, ArgKind::Count},
    {"too-long", FaultKind::TooLong, ArgKind::Count},
    {"unasked", FaultKind::Unasked, ArgKind::Count},
    {"unasked-after", FaultKind::UnaskedAfter, ArgKind::Count},
    {"slow", FaultKind::Slow, ArgKind::Millis},
    {"silence-after-block", FaultKind::SilenceAfterBlock, ArgKind::Block},
    {"rewind", FaultKind::Rewind, ArgKind::Rewind},
    {"rewind-always", FaultKind::RewindAlways, ArgKind::None},
    {"jump", FaultKind::Jump, ArgKind::None},
    {"short-ack", FaultKind::ShortAck, ArgKind::None},
    {"damaged-area", FaultKind::DamagedArea, ArgKind::Area},
    {"wrong-read-length", FaultKind::WrongReadLength, ArgKind::None},
};

constexpr unsigned kMaxSlowMs = 60000;
constexpr std::uint8_t kStaleCommand = 10;  // the stale frame of the unasked faults

Fault current;

// Base 0 lets strtoul take 0x hex and leading-zero octal. Trailing characters, a leading minus
// (which strtoul would wrap to a large value) and values above max are rejected, and value is then
// left unchanged.
bool ParseNumber(const std::string& text, unsigned long max, unsigned& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (*end != '\0' || text[0] == '-' || v > max) return false;
  value = static_cast<unsigned>(v);
  return true;
}

bool ParseArea(const std::string& text, unsigned& code) {
  const char* names[] = {"PARAM", "CALIB", "INFO"};
  for (unsigned i = 0; i < 3; ++i) {
    if (strcasecmp(text.c_str(), names[i]) == 0) {
      code = i + 1;
      return true;
    }
  }
  // Names match regardless of case, and otherwise a number from 1 to 3 is accepted.
  return ParseNumber(text, 3, code) && code >= 1;
}

// Always returns at least one part and keeps empty ones. "a::b" gives a, an empty part and b, and
// an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool ParseArgs(ArgKind kind, const std::vector<std::string>& args, Fault& fault) {
  switch (kind) {
    case ArgKind::None:
      return args.empty();
    case ArgKind::Count:
      // No count leaves remaining at 0, which means every reply. A given count must be 1 to
      // 1000000.
      return args.empty() || (args.size() == 1 && ParseNumber(args[0], 1000000, fault.remaining) &&
                              fault.remaining > 0);
    case ArgKind::Millis:
      // The first argument is the delay and the rest is parsed as a count, so slow:200:3 gives
      // arg1 200 and remaining 3.
      return (args.size() == 1 || args.size() == 2) &&
             ParseNumber(args[0], kMaxSlowMs, fault.arg1) &&
             ParseArgs(ArgKind::Count, {args.begin() + 1, args.end()}, fault);
    case ArgKind::Block:
      return args.size() == 1 && ParseNumber(args[0], 65535, fault.arg1) && fault.arg1 > 0;
    case ArgKind::Rewind:
      return args.size() == 2 && ParseNumber(args[0], 65535, fault.arg1) &&
             ParseNumber(args[1], 65535, fault.arg2) && fault.arg1 < fault.arg2;
    case ArgKind::Area:
      return args.size() == 1 && ParseArea(args[0], fault.arg1);
  }
  return false;
}

// Relies on the enum order: the reply faults are exactly those from Silence to Slow, so a new
// reply fault must go inside that range.
bool IsReplyFault(FaultKind kind) {
  return kind >= FaultKind::Silence && kind <= FaultKind::Slow;
}

// The reply fault that hits a reply to `command` (kind None when there is none); a fault
// limited to a number of replies is counted down and cleared after its last one.
Fault TakeReplyFault(std::uint8_t command) {
  if (!IsReplyFault(current.kind)) return Fault{};
  if (current.command >= 0 && current.command != command) return Fault{};
  const Fault applied = current;
  // The fault is copied before it is cleared, so the last counted reply still gets it. With
  // remaining 2, the second call applies the fault and clears it.
  if (current.remaining > 0 && --current.remaining == 0) current = Fault{};
  return applied;
}

// The caller keeps wire.size + count within wire.bytes. BuildReplyWire appends at most one stale
// frame and one reply frame.
void Append(ReplyWire& wire, const std::uint8_t* bytes, std::size_t count) {
  std::memcpy(wire.bytes + wire.size, bytes, count);
  wire.size += count;
}

void AppendStale(ReplyWire& wire, std::uint16_t code) {
  std::uint8_t stale[kFrameOverhead];
  Append(wire, stale, EncodeFrame(stale, kStaleCommand, code, nullptr, 0));
}

}  // namespace

bool ParseFault(const std::string& spec, Fault& fault, std::string& error) {
  std::vector<std::string> parts = Split(spec, ':');
  std::string name = parts[0];
  parts.erase(parts.begin());
  // Split always yields a name part, so parts[0] exists. Because fault is reset first, on failure
  // it may hold a partly parsed value.
  fault = Fault{};
  const std::size_t at = name.find('@');
  // For example "silence@6:2" yields name silence, command 6 and remaining 2.
  if (at != std::string::npos) {
    unsigned command = 0;
    if (!ParseNumber(name.substr(at + 1), 255, command)) {
      error = "bad command after @ in fault " + spec;
      return false;
    }
    fault.command = static_cast<int>(command);
    name.resize(at);
  }
  for (const FaultName& entry : kNames) {
    if (name != entry.name) continue;
    fault.kind = entry.kind;
    if (fault.command >= 0 && !IsReplyFault(entry.kind)) {
      error = "@command only goes with reply faults: " + spec;
      return false;
    }
    if (!ParseArgs(entry.args, parts, fault)) {
      error = "bad arguments in fault " + spec;
      return false;
    }
    return true;
  }
  error = "unknown fault " + name;
  return false;
}

void SetFault(const Fault& fault) {
  current = fault;
}

const Fault& CurrentFault() {
  return current;
}

bool SilenceBlock(unsigned blockNumber) {
  return current.kind == FaultKind::SilenceAfterBlock && blockNumber == current.arg1;
}

// With rewind:100:300, a block reaching 300 is acknowledged as 100 and the fault clears, while
// earlier blocks are acknowledged as reached. For jump, the cast wraps 65535 to 0.
std::uint16_t AckOffset(std::uint16_t reached) {
  switch (current.kind) {
    case FaultKind::Rewind:
      if (reached != current.arg2) return reached;
      reached = static_cast<std::uint16_t>(current.arg1);
      current = Fault{};
      return reached;
    case FaultKind::RewindAlways:
      return 0;
    case FaultKind::Jump:
      return static_cast<std::uint16_t>(reached + 1);
    default:
      return reached;
  }
}

bool ShortAck() {
  return current.kind == FaultKind::ShortAck;
}

bool DamagedArea(std::uint16_t areaCode) {
  return current.kind == FaultKind::DamagedArea && current.arg1 == areaCode;
}

bool ShortRead() {
  return current.kind == FaultKind::WrongReadLength;
}

void BuildReplyWire(std::uint8_t command, std::uint16_t code, const std::uint8_t* data,
                    std::size_t length, ReplyWire& wire) {
  wire.size = 0;
  wire.delayMs = 0;
  const Fault applied = TakeReplyFault(command);
  const FaultKind kind = applied.kind;
  std::uint8_t body[kReplyMaxData] = {};
  std::memcpy(body, data, length);
  if (kind == FaultKind::TooLong) ++length;  // the extra byte is 0
  if (kind == FaultKind::WrongCommand) ++command;
  if (kind == FaultKind::WrongCode) ++code;
  if (kind == FaultKind::Slow) wire.delayMs = applied.arg1;
  // Silence returns with size 0, which callers read as no reply. The command and code changes
  // above also carry into the stale frame of unasked.
  if (kind == FaultKind::Silence) return;
  if (kind == FaultKind::Unasked) AppendStale(wire, code);
  std::uint8_t frame[kReplyFrameMax];
  std::size_t size = EncodeFrame(frame, command, code, body, length);
  // The frame is encoded in full and then cut or altered, so every fault except bad-checksum
  // leaves the sum byte matching the bytes it covers.
  if (kind == FaultKind::HalfHeader) size = 3;
  if (kind == FaultKind::HeaderOnly) size = kFrameHeader;
  if (kind == FaultKind::BadStart) frame[1] = static_cast<std::uint8_t>(kStartByte1 + 1);
  if (kind == FaultKind::BadChecksum) ++frame[size - 1];
  Append(wire, frame, size);
  if (kind == FaultKind::UnaskedAfter) AppendStale(wire, code);
}

}  // namespace sim
