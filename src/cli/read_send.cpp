// `read` and `send`: a unit's areas into a parameter file as Store writes it, and a parameter file
// loaded as Load loads it and sent as "Send Param" sends it, bypass mask and backup file included.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "core/bypass_mask.h"
#include "core/identity.h"
#include "core/par_file_image.h"
#include "core/records.h"
#include "core/utils.h"
#include "device/backup_files.h"
#include "device/par_file.h"
#include "device/send_flow.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "history/history_capture.h"
#include "history/history_recorder.h"
#include "history_record.h"
#include "terminal_progress.h"
#include "unit_session.h"

namespace {

std::string backupFolder;

std::string BackupFolder() {
  return backupFolder;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// No operator to ask: a backup file stands in for a damaged controller area only when the
// command line said so.
bool useOldBackup = false;
bool UseOldBackup(std::uint16_t) {
  return useOldBackup;
}

// The file's bare name, which the panel tool would show as the configuration name and send with
// PARAM.
std::string ConfigNameOf(const std::string& path) {
  std::string name(path.size() + 1, '\0');
  SplitFileName(path.c_str(), name.data());
  name.resize(std::strlen(name.c_str()));
  return name;
}

// What the unit held before: the backup copy when the bypass flags had it read, otherwise the
// last read of this unit in the history.
void TakeBefore(history::Entry& entry, bool fromBackup) {
  if (fromBackup) {
    entry.beforeParam = history::BytesOf(bakParam, sizeof bakParam);
    entry.beforeSource = history::BEFORE_BACKUP;
  } else if (const auto last = history::LastParamReadOf(entry.unit.serial)) {
    entry.beforeParam = last->param;
    entry.beforeSource = history::BEFORE_LAST_READ;
    entry.beforeEntry = last->id;
  }
}

void RecordSend(const std::string& path, bool fromBackup, bool secured,
                device::SendOutcome outcome) {
  const bool done = outcome == device::SendOutcome::Done;
  const char* text = !secured ? GENERIC_ERROR_TEXT : done ? "" : "Parameters error occurred!";
  const char* cause = !secured ? "the controller's values of the bypassed fields could not be "
                                 "secured"
                      : done   ? ""
                               : "the write of PARAM failed";
  history::Entry entry =
      UnitEntry(history::ACTION_CLI_SEND, done, text, cause, secured ? 1u << AREA_PARAM : 0, true);
  TakeBefore(entry, fromBackup);
  history::TakeParFile(entry, path);
  history::Record(std::move(entry));
}

}  // namespace

int RunRead(const CliOptions& options) {
  const std::vector<std::string> ports = PortsOf(options);
  if (ports.size() != 1 || !FilesOf(options).empty() || options.output.empty()) {
    std::fputs("orvane-cli: read needs one --port and -o FILE\n", stderr);
    return EXIT_USAGE;
  }
  const std::string& path = options.output;
  const device::Existing existing =
      options.force ? device::Existing::Replace : device::Existing::Keep;
  if (existing == device::Existing::Keep && Exists(path)) {
    std::fprintf(stderr, "orvane-cli: %s exists; --force replaces it\n", path.c_str());
    return EXIT_BAD_FILE;
  }
  const int connected = ConnectUnit(ports[0]);
  if (connected != EXIT_DONE) return connected;
  const bool read = ReadAllAreas(ports[0]);
  DisconnectUnit();
  if (!read) {
    history::Record(UnitEntry(history::ACTION_CLI_READ, false, GENERIC_ERROR_TEXT,
                              "an area did not arrive whole", 0, false));
    return EXIT_TRANSFER_FAILED;
  }

  // As Store writes what a read showed: every bypass flag clear, every checksum of the records
  // and the mask made anew, header bytes 8 to 13 zero as no file was loaded.
  DeleteByPass();
  UpdateCheckSums();
  std::memset(ParFileImage, 0, sizeof ParFileImage);
  RecordsToParFileImage(ParFileImage);
  const bool written = device::WriteParFile(path.c_str(), existing);
  history::Entry entry = UnitEntry(history::ACTION_CLI_READ, true, "", "", ALL_AREAS, true);
  if (written) history::TakeParFile(entry, path);
  history::Record(std::move(entry));
  if (!written) {
    std::fprintf(stderr, "orvane-cli: %s cannot be written\n", path.c_str());
    return EXIT_BAD_FILE;
  }
  return EXIT_DONE;
}

int RunSend(const CliOptions& options) {
  const std::vector<std::string> ports = PortsOf(options);
  const std::vector<std::string> files = FilesOf(options);
  if (ports.size() != 1 || files.size() != 1) {
    std::fputs("orvane-cli: send needs one FILE and one --port\n", stderr);
    return EXIT_USAGE;
  }
  const std::string& path = files[0];
  const int loaded = device::ReadParFile(path.c_str());
  if (loaded != 0) {
    ReportFileRefused(path, loaded);
    return EXIT_BAD_FILE;
  }
  backupFolder = options.backupDir.empty() ? ProgramFiles().backupFolder : options.backupDir;
  device::SetBackupFolderSource(BackupFolder);
  useOldBackup = options.useBackup;

  const int connected = ConnectUnit(ports[0]);
  if (connected != EXIT_DONE) return connected;
  const bool bypass = ActiveByPass(AREA_PARAM);
  char backupPath[BACKUP_PATH_SIZE] = "";
  SetProgressLabel("PARAM");
  const bool secured = device::SecureControllerArea(AREA_PARAM, bypass, backupPath, UseOldBackup);
  device::SendOutcome outcome = device::SendOutcome::None;
  if (secured) {
    outcome = device::SendWithByPass(AREA_PARAM, bypass, backupPath, ConfigNameOf(path).c_str());
  }
  EndProgress();
  DisconnectUnit();
  RecordSend(path, bypass && secured, secured, outcome);
  if (!secured && device::BackupsHeldByAnotherSend()) {
    std::fprintf(stderr, "orvane-cli: Send PARAM Data: Some error occurred... %s\n",
                 device::kBackupHeldText);
    return EXIT_TRANSFER_FAILED;
  }
  if (!secured) {
    std::fprintf(stderr,
                 "orvane-cli: Send PARAM Data: Some error occurred... (the controller's values of "
                 "the bypassed fields could not be secured%s)\n",
                 options.useBackup ? "" : "; --use-backup accepts an earlier backup file");
    return EXIT_TRANSFER_FAILED;
  }
  if (outcome != device::SendOutcome::Done) {
    std::fprintf(stderr, "orvane-cli: Send PARAM Data: Parameters error occurred!%s%s\n",
                 bypass ? " The backup file stays: " : "", bypass ? backupPath : "");
    return EXIT_TRANSFER_FAILED;
  }
  return EXIT_DONE;
}
