/*
 * Turns each read, send and compare of the PARAM panel into a service-history entry. The entry
 * carries the unit's identity, the action for the area and a failure text and cause. It takes the
 * area's bytes when the flow got that far, and Keep then writes it to the local history. When the
 * user settings name a server, Keep also starts a background sync to it. InstallServiceHistory
 * runs at start-up: it sets the history file beside the backup folder and resets the told-once
 * flag. If the server setting held a password, it writes the cleaned setting back and tells the
 * operator.
 */
#include "app/service_history.h"

#include <string>

#include "app/controller_version.h"
#include "app/history_module.h"
#include "app/history_window.h"
#include "app/panels.h"
#include "app/team_server.h"
#include "app/user_settings_file.h"
#include "core/identity.h"
#include "core/popup_texts.h"
#include "core/records.h"
#include "history/history_capture.h"
#include "history/history_recorder.h"
#include "platform/ui.h"

namespace {

// Indexed directly by the area value. Entry 0 is an empty action.
constexpr const char* kReadActions[] = {"", history::ACTION_READ_PARAM, history::ACTION_READ_CALIB,
                                        history::ACTION_READ_INFO};
constexpr const char* kSendActions[] = {"", history::ACTION_SEND_PARAM, history::ACTION_SEND_CALIB,
                                        history::ACTION_SEND_INFO};

// Told once a run, as a history that cannot be written is.
bool toldNotKept = false;

// Written locally first; then the team's server, when one is named, gets it in the background.
// Without the history's module the entry is not kept, and the flow goes on as without a history.
void Keep(history::Entry entry) {
  // After the module was once found missing, it is not looked up again, so the operator is told
  // once until InstallServiceHistory resets the flag.
  if (toldNotKept) return;
  if (!HistoryModuleOrTell(HISTORY_NOT_KEPT_TEXT)) {
    toldNotKept = true;
    return;
  }
  history::Record(std::move(entry));
  ShowNewHistoryEntries();
  // The local entry stands even when no server is named, no sync module exists, or the server
  // address has an error.
  if (userSettings.historyServer.empty()) return;
  const history::TeamSyncModule* sync = TeamSync();
  if (sync == nullptr) return;
  const history::ServerAddress server = sync->cleanServerAddress(userSettings.historyServer);
  // Only an address cleaned without error is synced, and the whole history file is handed to the
  // sync.
  if (server.error.empty()) sync->syncInBackground(history::HistoryFile(), server.conninfo);
}

void ReportPopup(const std::string& text) {
  platform::MessagePopup(history::HISTORY_TITLE, text.c_str());
}

// The configuration name goes with PARAM, so it names the unit's data set only then.
history::UnitIdentity Unit(std::uint16_t area) {
  char name[256] = "";
  // CALIB, INFO and the compare (area 0) keep an empty name.
  if (area == AREA_PARAM) GetConfigName(name, sizeof name);
  return history::UnitOnLink(ControllerVersionText(), name);
}

}  // namespace

void InstallServiceHistory() {
  history::SetHistoryFile(history::HistoryFileBeside(platform::GetFileLocations().backupFolder),
                          ReportPopup, OpenStoreFromModule);
  toldNotKept = false;
  if (userSettings.historyServer.empty()) return;
  const history::TeamSyncModule* sync = TeamSync();
  if (sync == nullptr) return;
  const history::ServerAddress server = sync->cleanServerAddress(userSettings.historyServer);
  // The settings change only when the cleaning removed a password. The cleaned connection text
  // then replaces the stored setting.
  if (!server.passwordRemoved) return;
  userSettings.historyServer = server.conninfo;
  WriteUserSettings();
  platform::MessagePopup(history::HISTORY_TITLE, history::PASSWORD_REMOVED_TEXT);
}

void RecordRead(std::uint16_t area, bool done, const char* cause) {
  history::Entry entry =
      history::NewEntry(Unit(area), kReadActions[area], done, GENERIC_ERROR_TEXT, cause);
  // Only a read that arrived whole takes the area's bytes.
  if (done) history::TakeArea(entry, area);
  Keep(std::move(entry));
}

void RecordSend(std::uint16_t area, bool secured, bool fromBackup, device::SendOutcome outcome) {
  using device::SendOutcome;
  // For example, a secured send with outcome None is not done and is kept with the text "not sent"
  // and the cause that the panel's values could not be taken.
  const bool done = secured && outcome == SendOutcome::Done;
  const char* text = !secured                        ? GENERIC_ERROR_TEXT
                     : outcome == SendOutcome::Error ? "Parameters error occurred!"
                                                     : "not sent";
  const char* cause = !secured ? "the controller's values of the bypassed fields could not be "
                                 "secured"
                      : outcome == SendOutcome::Error ? "the link is closed or the write failed"
                                                      : "the panel's values could not be taken";
  history::Entry entry = history::NewEntry(Unit(area), kSendActions[area], done, text, cause);
  if (secured) history::TakeArea(entry, area);
  // The mask and the values before the send are taken whether or not the send went through.
  history::TakeMask(entry);
  history::TakeBefore(entry, area, fromBackup);
  Keep(std::move(entry));
}

void RecordCompare(const char* failureText, const UnitRecords& controller) {
  // A null failureText means the compare succeeded. Only then are the controller's PARAM and CALIB
  // bytes kept.
  const bool done = failureText == nullptr;
  history::Entry entry =
      history::NewEntry(Unit(0), history::ACTION_COMPARE, done, done ? "" : failureText, "");
  if (done) {
    entry.param = history::BytesOf(controller.param, sizeof controller.param);
    entry.calib = history::BytesOf(controller.calib, sizeof controller.calib);
  }
  Keep(std::move(entry));
}
