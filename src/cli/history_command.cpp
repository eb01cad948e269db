// `history`: the service history of the units this machine (and its team) served.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "commands.h"
#include "core/par_file_image.h"
#include "core/records.h"
#include "core/user_settings.h"
#include "device/par_file.h"
#include "exit_codes.h"
#include "history/entry_records.h"
#include "history/history_recorder.h"
#include "history/server_address.h"
#include "history/team_sync.h"
#include "unit_session.h"

namespace {

using nlohmann::json;

// Printed in full after unknown words in RunHistory, and returned by HistoryHelpText for the
// command's --help.
constexpr const char* kHistoryHelp =
    "Usage: orvane-cli history [--serial N] [--json]\n"
    "       orvane-cli history show ID [--json]\n"
    "       orvane-cli history export ID -o FILE.prd [--force]\n"
    "       orvane-cli history sync\n"
    "The service history kept beside dati/: every read, send and compare of a unit by\n"
    "orvane-user and orvane-cli. Without --serial it lists the units (serial, product code,\n"
    "last seen, entries); with it the unit's entries, oldest first. 'show' prints one entry,\n"
    "'export' writes its parameter set as a parameter file. 'sync' pushes this machine's new\n"
    "entries to the team's server (historyServer= in orvane-user.ini, a libpq connection\n"
    "string; the password comes from PGPASSWORD or ~/.pgpass) and pulls the team's.\n"
    "Exit status 0 done, 2 usage, 3 the server cannot be reached, 6 no such entry or the\n"
    "history cannot be read.\n";

// Two lowercase digits per byte, high nibble first: {0x0f, 0xa0} gives "0fa0", and an empty area
// gives "".
std::string Hex(const history::Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// JSON gives times as UTC text; the text listing uses local time.
json UnitJson(const history::UnitSummary& u) {
  return {{"serial", u.serial},
          {"product", u.productCode},
          {"lastSeen", history::UtcText(u.lastSeenMs)},
          {"entries", u.entries}};
}

json LineJson(const history::EntrySummary& e) {
  return {{"id", e.id},         {"time", history::UtcText(e.timeMs)},
          {"action", e.action}, {"outcome", e.outcome},
          {"host", e.host},     {"user", e.user}};
}

// The byte areas go out as hex strings, and the state before the action as a nested object.
json EntryJson(const history::Entry& e) {
  return {{"id", e.id},
          {"time", history::UtcText(e.timeMs)},
          {"serial", e.unit.serial},
          {"product", e.unit.productCode},
          {"firmwareCode", e.unit.firmwareCode},
          {"firmwareVersion", e.unit.firmwareVersion},
          {"firmwareRevision", e.unit.firmwareRevision},
          {"dataSetName", e.unit.dataSetName},
          {"action", e.action},
          {"outcome", e.outcome},
          {"cause", e.cause},
          {"host", e.host},
          {"user", e.user},
          {"prdFile", e.prdPath},
          {"param", Hex(e.param)},
          {"calib", Hex(e.calib)},
          {"info", Hex(e.info)},
          {"mask", Hex(e.mask)},
          {"before",
           {{"source", e.beforeSource},
            {"entry", e.beforeEntry},
            {"param", Hex(e.beforeParam)},
            {"calib", Hex(e.beforeCalib)}}}};
}

void PrintJson(const json& value) {
  std::printf("%s\n", value.dump(2).c_str());
}

// With --json the lines are gathered and printed once after the loop, so an empty history prints
// [] rather than nothing.
int List(history::Store& store, const CliOptions& options) {
  if (options.serial.empty()) {
    json units = json::array();
    for (const history::UnitSummary& u : store.Units()) {
      if (options.json) {
        units.push_back(UnitJson(u));
      } else {
        std::printf("%d\t%d\t%s\t%d\n", u.serial, u.productCode,
                    history::LocalText(u.lastSeenMs).c_str(), u.entries);
      }
    }
    if (options.json) PrintJson(units);
    return EXIT_DONE;
  }
  char* end = nullptr;
  // end stops at the first non-digit, so "12x" leaves end on 'x' and is refused.
  const long serial = std::strtol(options.serial.c_str(), &end, 10);
  if (*end != '\0' || options.serial.empty()) {
    std::fputs("orvane-cli: --serial needs a serial number\n", stderr);
    return EXIT_USAGE;
  }
  json lines = json::array();
  for (const history::EntrySummary& e : store.Timeline(static_cast<std::int32_t>(serial))) {
    if (options.json) {
      lines.push_back(LineJson(e));
    } else {
      std::printf("%s\t%s\t%s\t%s\t%s@%s\n", e.id.c_str(), history::LocalText(e.timeMs).c_str(),
                  e.action.c_str(), e.outcome.c_str(), e.user.c_str(), e.host.c_str());
    }
  }
  if (options.json) PrintJson(lines);
  return EXIT_DONE;
}

// The cause follows the outcome in parentheses only when there is one: outcome "X" with cause "Y"
// prints "outcome: X (Y)".
void PrintEntry(const history::Entry& e) {
  std::printf("id: %s\ntime: %s (UTC %s)\nunit: %d, product %d\n", e.id.c_str(),
              history::LocalText(e.timeMs).c_str(), history::UtcText(e.timeMs).c_str(),
              e.unit.serial, e.unit.productCode);
  std::printf("firmware: %d, %s, %s\ndata-set name: %s\n", e.unit.firmwareCode,
              e.unit.firmwareRevision.c_str(), e.unit.firmwareVersion.c_str(),
              e.unit.dataSetName.c_str());
  std::printf("action: %s\noutcome: %s%s%s\nby: %s@%s\n", e.action.c_str(), e.outcome.c_str(),
              e.cause.empty() ? "" : " (", e.cause.empty() ? "" : (e.cause + ")").c_str(),
              e.user.c_str(), e.host.c_str());
  std::printf("areas: PARAM %zu, CALIB %zu, INFO %zu, mask %zu bytes\n", e.param.size(),
              e.calib.size(), e.info.size(), e.mask.size());
  if (!e.prdPath.empty()) std::printf("parameter file: %s\n", e.prdPath.c_str());
  // The before line appears only with a source, and the entry id joins it after a space when there
  // is one.
  if (!e.beforeSource.empty())
    std::printf("before: %s%s%s\n", e.beforeSource.c_str(), e.beforeEntry.empty() ? "" : " ",
                e.beforeEntry.c_str());
}

// An unknown id gives EXIT_BAD_FILE, the status the help text gives for "no such entry".
int Show(history::Store& store, const std::string& id, const CliOptions& options) {
  const auto entry = store.Find(id);
  if (!entry) {
    std::fprintf(stderr, "orvane-cli: no history entry %s\n", id.c_str());
    return EXIT_BAD_FILE;
  }
  if (options.json) {
    PrintJson(EntryJson(*entry));
  } else {
    PrintEntry(*entry);
  }
  return EXIT_DONE;
}

// -o is checked before the lookup, so a missing output is a usage error even for an unknown id.
int Export(history::Store& store, const std::string& id, const CliOptions& options) {
  if (options.output.empty()) {
    std::fputs("orvane-cli: history export needs -o FILE.prd\n", stderr);
    return EXIT_USAGE;
  }
  const auto entry = store.Find(id);
  std::string why = "no such entry";
  // The || stops at a missing entry, so LoadEntryRecords runs only on a found entry and otherwise
  // `why` keeps "no such entry"; when it fails it fills `why` itself.
  if (!entry || !history::LoadEntryRecords(*entry, &why)) {
    std::fprintf(stderr, "orvane-cli: history entry %s: %s\n", id.c_str(), why.c_str());
    return EXIT_BAD_FILE;
  }
  // The entry's records are now loaded. Checksums are refreshed before the records are copied into
  // the zeroed image, so the image carries no bytes from earlier use, and WriteParFile, which
  // takes no data, writes from this state.
  UpdateCheckSums();
  std::memset(ParFileImage, 0, sizeof ParFileImage);
  RecordsToParFileImage(ParFileImage);
  const auto existing = options.force ? device::Existing::Replace : device::Existing::Keep;
  device::FileFault fault;
  // Without --force an existing file is kept and the write fails; the EEXIST case adds a hint that
  // --force replaces it.
  if (!device::WriteParFile(options.output.c_str(), existing, &fault)) {
    std::fprintf(stderr, "orvane-cli: %s cannot be written: %s%s\n", options.output.c_str(),
                 fault.cause.c_str(), fault.error == EEXIST ? " (--force replaces it)" : "");
    return EXIT_BAD_FILE;
  }
  return EXIT_DONE;
}

std::string SettingsPath() {
  return ProgramFiles().settingsFolder + "/" + USER_SETTINGS_FILE_NAME;
}

// A missing or unreadable file gives the parser empty text.
UserSettings ReadSettings() {
  std::ifstream in(SettingsPath());
  return ParseUserSettings(std::string((std::istreambuf_iterator<char>(in)), {}));
}

// The settings again, without the password: written beside and renamed over, so a failed write
// leaves the old file whole.
bool RewriteSettings(const UserSettings& settings) {
  const std::string path = SettingsPath(), next = path + ".new";
  {
    std::ofstream out(next, std::ios::trunc);
    out << FormatUserSettings(settings);
    // A failed flush returns before the rename, so the old settings file stays unchanged and only
    // the .new file may be left.
    if (!out.flush()) return false;
  }
  // rename replaces the old file in one step, so a reader sees either the old settings or the new.
  return std::rename(next.c_str(), path.c_str()) == 0;
}

// The server comes only from the settings file. A password inside it is removed and the settings
// rewritten; a failed rewrite is only reported, and the sync still runs with the cleaned
// connection string.
int Sync(history::Store& store) {
  UserSettings settings = ReadSettings();
  const std::string setting = settings.historyServer;
  if (setting.empty()) {
    std::fputs("orvane-cli: no historyServer= in orvane-user.ini\n", stderr);
    return EXIT_USAGE;
  }
  const history::ServerAddress server = history::CleanServerAddress(setting);
  if (!server.error.empty()) {
    std::fprintf(stderr, "orvane-cli: historyServer: %s\n", server.error.c_str());
    return EXIT_USAGE;
  }
  if (server.passwordRemoved) {
    settings.historyServer = server.conninfo;
    if (!RewriteSettings(settings))
      std::fprintf(stderr, "orvane-cli: %s cannot be written\n", SettingsPath().c_str());
    std::fprintf(stderr, "orvane-cli: %s: %s\n", history::HISTORY_TITLE,
                 history::PASSWORD_REMOVED_TEXT);
  }
  const history::SyncResult sync = history::SyncWithServer(store, server.conninfo);
  // The counts are printed even when the sync fails, so partial progress is visible.
  std::printf("pushed %d, pulled %d\n", sync.pushed, sync.pulled);
  if (sync.done) return EXIT_DONE;
  std::fprintf(stderr, "orvane-cli: history sync: %s\n", sync.error.c_str());
  // A sync that did not finish is reported as EXIT_NO_LINK, the "server cannot be reached" status.
  return EXIT_NO_LINK;
}

}  // namespace

const char* HistoryHelpText() {
  return kHistoryHelp;
}

// The history is opened before the words are checked, so an unreadable history is reported even
// for a usage mistake.
int RunHistory(const CliOptions& options) {
  const std::vector<std::string> words = FilesOf(options);
  std::string error;
  std::unique_ptr<history::Store> store = history::OpenHistory(&error);
  if (store == nullptr) {
    std::fprintf(stderr, "orvane-cli: %s: %s\n", history::HistoryFile().c_str(), error.c_str());
    return EXIT_BAD_FILE;
  }
  if (words.empty()) return List(*store, options);
  // Each form needs its exact word count: "show" without an id falls through to the usage error.
  if (words[0] == "show" && words.size() == 2) return Show(*store, words[1], options);
  if (words[0] == "export" && words.size() == 2) return Export(*store, words[1], options);
  if (words[0] == "sync" && words.size() == 1) return Sync(*store);
  std::fprintf(stderr, "orvane-cli: history: unknown words\n%s", kHistoryHelp);
  return EXIT_USAGE;
}
