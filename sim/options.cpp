/*
 * Turns the simulator's command line into an Options record and prints the usage text.
 * ParseOptions walks argv, accepts each option as "--name=value" or as "--name value", and hands
 * the pair to ApplyOption. ApplyOption stores the value in a field or passes it through one of the
 * small parsers. The first bad option stops parsing, with a message in `error`. The serial, form,
 * firmware-code and parameter-version parsers are exported so that the control channel validates
 * the same way, and fields no option names keep the defaults set in Options.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>

namespace sim {
namespace {

constexpr const char* kUsage = R"(usage: orvane-sim [options]

Plays the Orvane controller on a pseudo-terminal. Prints "ready <slave path>" on standard output
when it serves, then answers command frames until "quit" on standard input, SIGTERM or SIGINT
(the end of standard input does not stop it).

  --link PATH            place a symbolic link PATH -> the pseudo-terminal (an older link there
                         is replaced); removed again at exit
  --baud 0|19200|312500  line-rate emulation: 19200 = 8N1 (10 bits a byte), 312500 = 8N2
                         (11 bits a byte); 0 = as fast as possible (default)
  --areas FILE           keep the PARAM, CALIB and INFO areas in FILE: loaded at start when it
                         exists, saved after every completed write
  --serial EXT:NUM       serial number in the INFO area (default 0:1234; with --areas only
                         applied when given)
  --data-name NAME       data-set name: the configuration name in the PARAM area (31 characters
                         at most; default FACTORY)
  --firmware-code N      firmware code in every reply and in the info record (default 4)
  --par-version C        parameter version letter in the info record (default c)
  --version-text TEXT    answer to command 1, up to 128 bytes (default "ORVANE 0004 c rev 12")
  --form 62|120          size of the ping and live data replies (default 120)
  --fault SPEC           start with a fault active; see the control line "fault" below
  --log FILE             append one line per received frame to FILE (hex bytes)
  --help                 this text
  --version              the version of orvane-sim

Control lines on standard input, each answered by one line "ok[ value]" or "error <why>":
  fault SPEC             none | silence | half-header | header-only | bad-start | wrong-command |
                         wrong-code | bad-checksum | too-long | unasked | unasked-after |
                         slow:MS[:N] | silence-after-block:K | rewind:OFFSET:AFTER | rewind-always |
                         jump | short-ack | damaged-area:AREA | wrong-read-length
                         reply faults take @CMD (that command only) and :N (next N replies only)
  form 62|120            firmware-code N           par-version C
  version-text TEXT      data-name TEXT            serial EXT:NUM
  set FIELD VALUE        generation 0|1, alarm N, warning N, parallel N, syncro-code N,
                         syncro-rx N, syncro-tx N, part-hours N, tot-hours N, temperature1 N,
                         temperature2 N (0.1 degree), errors none|CODE:REP:HOURS:MIN,...
  get FIELD              generation, alarm, warning, parallel, freq60, errors, part-hours,
                         live-command, forced
  clear-log              empty the frame log
  quit                   stop
)";

// Base 0 lets strtoul read decimal, 0x-prefixed hex and 0-prefixed octal, so "16" and "0x10" both
// give 16. The whole text must be consumed, so "12a" fails. A value above `max` is refused,
// including the ULONG_MAX that strtoul returns on overflow. The leading '-' check keeps "-1" from
// being wrapped into a large value.
bool ParseUnsigned(const std::string& text, unsigned long max, unsigned long& value) {
  if (text.empty() || text[0] == '-') return false;
  char* end = nullptr;
  value = std::strtoul(text.c_str(), &end, 0);
  return *end == '\0' && value <= max;
}

bool ParseBaud(const std::string& text, unsigned& baud) {
  // Only these three exact spellings pass; "019200" fails although it names the same number, so
  // the conversion below cannot fail.
  if (text != "0" && text != "19200" && text != "312500") return false;
  baud = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
  return true;
}

// Applies one option that takes a value; false with `error` set when the value is bad.
bool ApplyOption(const std::string& name, const std::string& value, Options& o,
                 std::string& error) {
  bool ok = true;
  if (name == "--link") {
    o.linkPath = value;
  } else if (name == "--areas") {
    o.areasPath = value;
  } else if (name == "--log") {
    o.logPath = value;
  } else if (name == "--baud") {
    ok = ParseBaud(value, o.baud);
  } else if (name == "--serial") {
    // serialGiven becomes true only when both halves parse, so it records that a valid --serial
    // was supplied.
    ok = o.serialGiven = ParseSerial(value, o.serialExt, o.serialNum);
  } else if (name == "--data-name") {
    o.dataName = value;
    o.dataNameGiven = true;
  } else if (name == "--firmware-code") {
    ok = ParseFirmwareCode(value, o.identity.firmwareCode);
  } else if (name == "--par-version") {
    ok = ParseParVersion(value, o.identity.parVersion);
  } else if (name == "--version-text") {
    // The text is stored before its length is checked; an over-long text still fails the whole
    // parse.
    o.identity.versionText = value;
    ok = value.size() <= kMaxVersionText;
  } else if (name == "--form") {
    ok = ParseForm(value, o.identity.liveForm);
  } else if (name == "--fault") {
    // ParseFault writes its own message into `error`, so the generic "bad value" text below is
    // skipped.
    return ParseFault(value, o.fault, error);
  } else {
    // An unknown name is only found after a value was taken for it, so "--bogus x" also consumes
    // "x".
    error = "unknown option " + name;
    return false;
  }
  if (!ok) error = "bad value for " + name + ": " + value;
  return ok;
}

}  // namespace

// Splits at the first colon, and each half must fit in 16 bits: "0:1234" gives ext 0 and num 1234.
// "1:2:3" fails because "2:3" is not fully consumed. On failure `ext` and `num` are left
// untouched.
bool ParseSerial(const std::string& text, std::uint16_t& ext, std::uint16_t& num) {
  const std::size_t colon = text.find(':');
  unsigned long e = 0, n = 0;
  if (colon == std::string::npos || !ParseUnsigned(text.substr(0, colon), 0xFFFF, e) ||
      !ParseUnsigned(text.substr(colon + 1), 0xFFFF, n)) {
    return false;
  }
  ext = static_cast<std::uint16_t>(e);
  num = static_cast<std::uint16_t>(n);
  return true;
}

bool ParseForm(const std::string& text, std::size_t& form) {
  // Exact spellings only; `form` is untouched on failure.
  if (text != "62" && text != "120") return false;
  form = text == "62" ? 62 : 120;
  return true;
}

bool ParseFirmwareCode(const std::string& text, std::uint16_t& code) {
  unsigned long value = 0;
  if (!ParseUnsigned(text, 0xFFFF, value)) return false;
  code = static_cast<std::uint16_t>(value);
  return true;
}

bool ParseParVersion(const std::string& text, char& letter) {
  // Any single character is accepted as the letter.
  if (text.size() != 1) return false;
  letter = text[0];
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    // The help and version switches take no value and do not end the loop, so later options are
    // still checked.
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    if (name == "--version") {
      options.version = true;
      continue;
    }
    std::string value;
    // The split is at the first '=', so "--version-text=a=b" gives the value "a=b".
    const std::size_t equals = name.find('=');
    if (equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      error = "missing value for " + name;
      return false;
    }
    if (!ApplyOption(name, value, options, error)) return false;
  }
  return true;
}

void PrintUsage(std::FILE* out) {
  std::fputs(kUsage, out);
}

}  // namespace sim
