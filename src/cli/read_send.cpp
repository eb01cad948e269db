// `read` and `send`: a unit's areas into a parameter file as Store writes it, and a parameter file
// loaded as Load loads it and sent as "Send Param" sends it, bypass mask and backup file included.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "core/area_image.h"
#include "core/bypass_mask.h"
#include "core/identity.h"
#include "core/par_file_image.h"
#include "core/popup_texts.h"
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
#include "unit_batch.h"
#include "unit_session.h"

namespace {

// Set once before the units' threads start, read by them.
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

// Where a unit's file goes: -o itself for one unit, SN<serial>.prd in the folder -o for several.
struct ReadTarget {
  std::string output;
  bool folder;
  device::Existing existing;
  std::string pathFor(const std::string& serial) const {
    return folder ? (std::filesystem::path(output) / ("SN" + serial + ".prd")).string() : output;
  }
};

// Called on each unit's own thread: the records it takes are that link's.
void RecordRead(bool done, const std::string& path) {
  history::Entry entry =
      done ? UnitEntry(history::ACTION_CLI_READ, true, "", "", ALL_AREAS, true, DataSetNameRead())
           : UnitEntry(history::ACTION_CLI_READ, false, GENERIC_ERROR_TEXT,
                       "an area did not arrive whole", 0, false, "");
  if (done && path != "-") history::TakeParFile(entry, path);
  history::Record(std::move(entry));
}

void RecordSend(const std::string& path, bool fromBackup, bool secured,
                device::SendOutcome outcome) {
  const bool done = outcome == device::SendOutcome::Done;
  const char* text = !secured ? GENERIC_ERROR_TEXT : done ? "" : "Parameters error occurred!";
  const char* cause = !secured ? "the controller's values of the bypassed fields could not be "
                                 "secured"
                      : done   ? ""
                               : "the write of PARAM failed";
  // The name goes with PARAM as the panel tool sends it after loading the file.
  history::Entry entry = UnitEntry(history::ACTION_CLI_SEND, done, text, cause,
                                   secured ? 1u << AREA_PARAM : 0, true, ConfigNameOf(path));
  history::TakeBefore(entry, AREA_PARAM, fromBackup);
  history::TakeParFile(entry, path);
  history::Record(std::move(entry));
}

// As Store writes what a read showed: every bypass flag clear, every checksum of the records
// and the mask made anew, header bytes 8 to 13 zero as no file was loaded.
bool WriteReadSet(const std::string& path, device::Existing existing, device::FileFault* fault) {
  DeleteByPass();
  UpdateCheckSums();
  std::memset(ParFileImage, 0, sizeof ParFileImage);
  RecordsToParFileImage(ParFileImage);
  if (path == "-")
    return WriteStandardOutput(std::string(ParFileImage, ParFileImage + PARFILE_SIZE));
  return device::WriteParFile(path.c_str(), existing, fault);
}

void ReadUnit(const ReadTarget& target, UnitOutcome* outcome) {
  outcome->code = ConnectUnit(outcome->port);
  if (outcome->code != EXIT_DONE) return;
  outcome->serial = ShownSerial();
  const std::string path = target.pathFor(outcome->serial);
  if (target.folder && target.existing == device::Existing::Keep && Exists(path)) {
    DisconnectUnit();
    std::fprintf(stderr, "orvane-cli: %s exists; --force replaces it\n", path.c_str());
    outcome->code = EXIT_BAD_FILE;
    return;
  }
  const bool read = ReadAllAreas(outcome->port);
  DisconnectUnit();
  if (!read) {
    RecordRead(false, path);
    outcome->code = EXIT_TRANSFER_FAILED;
    return;
  }
  device::FileFault fault;
  const bool written = WriteReadSet(path, target.existing, &fault);
  RecordRead(written, path);
  if (!written) {
    const std::string cause = fault.cause.empty() ? "" : ": " + fault.cause;
    std::fprintf(stderr, "orvane-cli: %s cannot be written%s\n", path.c_str(), cause.c_str());
    outcome->code = EXIT_BAD_FILE;
    return;
  }
  outcome->json["file"] = path;
  ReportTransfer(*outcome, "read", "PARAM, CALIB, INFO",
                 PARAM_IMAGE_SIZE + CALIB_IMAGE_SIZE + INFO_IMAGE_SIZE);
}

// The set is loaded on each unit's own thread: the records it is sent from belong to that link.
void SendUnit(const std::string& path, UnitOutcome* outcome) {
  const int loaded = device::ReadParFile(path.c_str());
  if (loaded != 0) {
    ReportFileRefused(path, loaded);
    outcome->code = EXIT_BAD_FILE;
    return;
  }
  device::SetBackupFolderSource(BackupFolder);
  outcome->code = ConnectUnit(outcome->port);
  if (outcome->code != EXIT_DONE) return;
  outcome->serial = ShownSerial();
  const bool bypass = ActiveByPass(AREA_PARAM);
  char backupPath[BACKUP_PATH_SIZE] = "";
  SetProgressLabel("PARAM");
  const bool secured = device::SecureControllerArea(AREA_PARAM, bypass, backupPath, UseOldBackup);
  device::SendOutcome sent = device::SendOutcome::None;
  if (secured)
    sent = device::SendWithByPass(AREA_PARAM, bypass, backupPath, ConfigNameOf(path).c_str());
  EndProgress();
  DisconnectUnit();
  RecordSend(path, bypass && secured, secured, sent);
  if (!secured && device::BackupsHeldByAnotherSend()) {
    std::fprintf(stderr, "orvane-cli: Send PARAM Data: Some error occurred... %s\n",
                 device::kBackupHeldText);
    outcome->code = EXIT_TRANSFER_FAILED;
    return;
  }
  if (!secured) {
    std::fprintf(stderr,
                 "orvane-cli: Send PARAM Data: Some error occurred... (the controller's values of "
                 "the bypassed fields could not be secured%s)\n",
                 useOldBackup ? "" : "; --use-backup accepts an earlier backup file");
    outcome->code = EXIT_TRANSFER_FAILED;
    return;
  }
  if (sent != device::SendOutcome::Done) {
    std::fprintf(stderr, "orvane-cli: Send PARAM Data: Parameters error occurred!%s%s\n",
                 bypass ? " The backup file stays: " : "", bypass ? backupPath : "");
    outcome->code = EXIT_TRANSFER_FAILED;
    return;
  }
  outcome->json["file"] = path;
  ReportTransfer(*outcome, "sent", "PARAM", PARAM_IMAGE_SIZE);
}

}  // namespace

int RunRead(const CliOptions& options) {
  const std::vector<std::string> ports = TargetPorts(options);
  if (ports.empty()) return NoPortsCode(options);
  if (options.output.empty() || (ports.size() > 1 && options.output == "-")) {
    std::fputs("orvane-cli: read needs -o FILE (or -o FOLDER for several ports)\n", stderr);
    return EXIT_USAGE;
  }
  if (options.output == "-" && options.json) {
    std::fputs("orvane-cli: -o - and --json cannot share standard output\n", stderr);
    return EXIT_USAGE;
  }
  const ReadTarget target{options.output, ports.size() > 1,
                          options.force ? device::Existing::Replace : device::Existing::Keep};
  const int prepared = PrepareOutput(target.output, target.folder, target.existing);
  if (prepared != EXIT_DONE) return prepared;
  return RunOnUnits(options, ports, [&](UnitOutcome* o) { ReadUnit(target, o); });
}

int RunSend(const CliOptions& options) {
  const std::vector<std::string> files = FilesOf(options);
  const std::vector<std::string> ports = TargetPorts(options);
  if (ports.empty()) return NoPortsCode(options);
  // A file that cannot be sent is told once, before any unit is touched.
  const int loaded = device::ReadParFile(files[0].c_str());
  if (loaded != 0) {
    ReportFileRefused(files[0], loaded);
    return EXIT_BAD_FILE;
  }
  backupFolder = options.backupDir.empty() ? ProgramFiles().backupFolder : options.backupDir;
  useOldBackup = options.useBackup;
  return RunOnUnits(options, ports, [&](UnitOutcome* o) { SendUnit(files[0], o); });
}
