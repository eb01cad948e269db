// One entry of the service history: what was done to which unit, when, by whom, with what
// outcome, and the unit's areas as they travelled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace history {

// The unit as the tool saw it. The serial number is the one that names the backup files.
struct UnitIdentity {
  std::int32_t serial = 0;
  int productCode = 0;
  int firmwareCode = 0;
  std::string firmwareVersion;   // the controller's version text
  std::string firmwareRevision;  // "SW 0004 par. c rev. ..", as the connect check shows it
  std::string dataSetName;
};

// Where the "before" side of a send came from.
inline constexpr const char* BEFORE_BACKUP = "backup copy";
inline constexpr const char* BEFORE_LAST_READ = "last read";
// Actions. The panel tool's are named by the titles of their messages.
inline constexpr const char* ACTION_READ_PARAM = "Receive PARAM Data";
inline constexpr const char* ACTION_READ_CALIB = "Receive CALIB Data";
inline constexpr const char* ACTION_READ_INFO = "Receive INFO Data";
inline constexpr const char* ACTION_SEND_PARAM = "Send PARAM Data";
inline constexpr const char* ACTION_SEND_CALIB = "Send CALIB Data";
inline constexpr const char* ACTION_SEND_INFO = "Send INFO Data";
inline constexpr const char* ACTION_COMPARE = "Compare";
inline constexpr const char* ACTION_CLI_READ = "orvane-cli read";
inline constexpr const char* ACTION_CLI_SEND = "orvane-cli send";
inline constexpr const char* ACTION_CLI_DIFF = "orvane-cli diff";
// The outcome of an action that went through.
inline constexpr const char* OUTCOME_DONE = "done";

using Bytes = std::vector<std::uint8_t>;

struct Entry {
  std::string id;           // random 128-bit, as 8-4-4-4-12 hexadecimal digits
  std::int64_t timeMs = 0;  // UTC, milliseconds since 1970
  UnitIdentity unit;
  std::string action;   // "Receive PARAM Data", "Send PARAM Data", "Compare", "cli read", ...
  std::string outcome;  // OUTCOME_DONE, or the text the operator was shown
  std::string cause;    // why it failed, when known
  Bytes param, calib, info, mask;  // whole records as they travelled; empty when not involved
  Bytes beforeParam;               // a send of PARAM: what the controller held before
  Bytes beforeCalib;               // a send of CALIB: likewise
  std::string beforeSource;        // BEFORE_BACKUP, BEFORE_LAST_READ, or "" when unknown
  std::string beforeEntry;         // the id of the entry BEFORE_LAST_READ took it from
  std::string prdPath;             // the parameter file involved, if any
  Bytes prdFile;                   // its bytes
  std::string host, user;
};

// A fresh random entry id.
std::string NewEntryId();
// Now, in UTC milliseconds.
std::int64_t NowMs();
// This machine's host name and the user's login name.
std::string HostName();
std::string UserName();

// Times as text: ISO 8601 in UTC ("2026-12-16T00:31:21.042Z") and in local time.
std::string UtcText(std::int64_t timeMs);
std::string LocalText(std::int64_t timeMs);

}  // namespace history
