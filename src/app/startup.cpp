#include "app/startup.h"

#include <cstdio>
#include <string>

#include "app/auto_reconnect.h"
#include "app/com_port.h"
#include "app/command_line.h"
#include "app/connection.h"
#include "app/event_pump.h"
#include "app/history_window.h"
#include "app/late_live_panel.h"
#include "app/live_forced.h"
#include "app/live_plot.h"
#include "app/live_recorder.h"
#include "app/panel_switch.h"
#include "app/panels.h"
#include "app/par_files.h"
#include "app/param_events.h"
#include "app/param_panel.h"
#include "app/send_read_flows.h"
#include "app/service_history.h"
#include "app/settings.h"
#include "app/usb_adapter.h"
#include "core/identity.h"
#include "core/records.h"
#include "core/utils.h"
#include "device/backup_files.h"
#include "device/block_transfer.h"
#include "device/file_bytes.h"
#include "device/unit_link.h"
#include "orvane_version.h"
#include "platform/start_up.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr std::size_t kTitleSize = 64;
// Backup files live in dati/: beside a portable copy of the program, or in the user's data folder.
std::string BackupFolder() {
  return platform::GetFileLocations().backupFolder;
}

// The shared controller code shows its progress on the main panel, times its waits with the
// run-time's clock, keeps its backup files where this program keeps them and asks the operator
// before an old backup file stands in for the controller's area.
void InstallDeviceHooks() {
  device::ProgramLink().hooks = {SetProgressBar, platform::Timer, BackupFolder, AskUseBackup};
}

bool gFinishPending = false;  // ShowMainFirst done, FinishStartUp not yet run
bool gStartUpFailed = false;
std::string gStartParFile;  // named on the command line; empty: the remembered file

// The configuration name is the bare name of the file loaded at start-up, or empty when none
// was loaded.
void ShowStartConfigName(int loadResult) {
  char name[LAST_PAR_FILE_SIZE] = "";
  if (loadResult == 0) SplitFileName(InitData.lastParFile, name);
  ShowConfigName(name);
}

void SetMainTitle() {
  char title[kTitleSize];
  std::snprintf(title, sizeof title, "%s %04u %1s%1s-%1s%1s", TITLE_PREFIX,
                static_cast<unsigned>(FIRMWARE_CODE), VERSION_STRINGS[0], VERSION_STRINGS[1],
                VERSION_STRINGS[2], VERSION_STRINGS[3]);
  platform::SetPanelAttribute(hMainPanel, platform::ATTR_TITLE, title);
}

// The logo tells which version of the tool this is, to the mouse and to screen readers.
void ShowVersion() {
  char text[kTitleSize];
  std::snprintf(text, sizeof text, "orvane-user %s", ORVANE_VERSION);
  platform::SetCtrlAttribute(hMainPanel, MainCtl::PIClogo, platform::ATTR_TOOLTIP_TEXT, text);
}

void HideDebugInfo() {
  for (int control : {MainCtl::TMdebug1, MainCtl::TMdebug2, MainCtl::TMdebug3, MainCtl::TMdebug4,
                      MainCtl::TMdebug5}) {
    platform::SetCtrlAttribute(hMainPanel, control, platform::ATTR_VISIBLE, 0);
  }
}

// The records, the panel and the reference copies agree before the operator touches anything,
// so leaving right after start-up asks nothing. False when the panel could not show the records.
bool SettleRecords() {
  const bool shown = ScatterAllPanels();
  GatherAllPanels();
  InitRefData();
  return shown;
}

// The remembered file loads silently; a file named on the command line loads as Load loads one,
// with Load's message when it is refused.
void LoadStartFileAndSettle() {
  const bool named = !gStartParFile.empty();
  const int loaded = named ? LoadParFile(gStartParFile.c_str()) : LoadPar(false);
  ShowStartConfigName(loaded);
  const bool shown = SettleRecords();
  if (named) ShowLoadOutcome(loaded, shown);
}

void QuitStartUp() {
  gStartUpFailed = true;
  platform::QuitUserInterface(-1);
}

void BuildLiveOrQuit() {
  if (!EnsureLivePanel()) QuitStartUp();
}

// After MAIN's first paint: the program ends with -1 when the rest of the start-up fails. LIVE,
// which only the Live button shows, is built after the events pending by then, so that an
// operator who clicked Parameters meanwhile does not wait for it.
void FinishStartUpOrQuit() {
  if (!FinishStartUp()) {
    platform::QuitUserInterface(-1);
    return;
  }
  platform::CallAfterPendingEvents(BuildLiveOrQuit);
}

}  // namespace

void SetStartParFile(const std::string& path) {
  gStartParFile = path;
}

void RegisterCallbacks() {
  platform::RegisterCtrlCallback("SetComPort", SetComPort);
  platform::RegisterCtrlCallback("Rescan", Rescan);
  platform::RegisterCtrlCallback("CommOnOff", CommOnOff);
  platform::RegisterCtrlCallback("Param", Param);
  platform::RegisterCtrlCallback("Store", Store);
  platform::RegisterCtrlCallback("Load", Load);
  platform::RegisterCtrlCallback("History", History);
  platform::RegisterCtrlCallback("Live", Live);
  platform::RegisterCtrlCallback("Info", Info);
  platform::RegisterCtrlCallback("Exit", Exit);
  platform::RegisterCtrlCallback("MainTimer", MainTimer);
  platform::RegisterCtrlCallback("DoPrmEvent", DoPrmEvent);
  platform::RegisterCtrlCallback("SetForcedFunction", SetForcedFunction);
  platform::RegisterCtrlCallback("Record", Record);
  platform::RegisterCtrlCallback("Plot", Plot);
  platform::RegisterCtrlCallback("AutoReconnect", AutoReconnect);
  platform::RegisterPanelCallback("DlgGenericPanel", DlgGenericPanel);
}

int ShowMainFirst() {
  gFinishPending = false;
  gStartUpFailed = false;
  ForgetLivePanel();
  RegisterCallbacks();
  InstallDeviceHooks();
  if (platform::InstallMainCallback(MainCallBack, nullptr) != 0) return -1;
  if (!LoadMainPanel()) return -1;
  hCurrPanel = hMainPanel;
  ReadInitFile();
  ReadUserSettings();
  InstallServiceHistory();
  InstallUsbDriver();
  InitPortList();
  ShowConfigName("");  // the name comes with the last file, right after the first paint
  SetMainTitle();
  ShowVersion();
  HideDebugInfo();
  // No tick before the panels and records it polls exist.
  platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
  platform::Timer();  // the seconds clock counts from here
  platform::DisplayPanel(hMainPanel);
  gFinishPending = true;
  return 0;
}

bool FinishStartUp() {
  if (!gFinishPending) return !gStartUpFailed;
  gFinishPending = false;
  if (!InitParPanel(hMainPanel)) {
    gStartUpFailed = true;
    return false;
  }
  LoadStartFileAndSettle();
  platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 1);
  return true;
}

int FinishStartUpAfterFirstPaint() {
  return platform::CallAfterFirstPaint(hMainPanel, FinishStartUpOrQuit) == 0 ? 0 : -1;
}

int StartUp() {
  if (ShowMainFirst() != 0) return -1;
  return FinishStartUp() && EnsureLivePanel() ? 0 : -1;
}

void ShutDown() {
  StopRecording();
  DiscardLivePlot();
  CloseHistory();
  if (fCommOpen) CloseCommPort();
  WriteInitFile();
}

int RunProgram(int argc, char** argv) {
  std::string parFile;
  const int answered = ReadCommandLine(argc, argv, parFile);
  if (answered >= 0) return answered;
  SetStartParFile(parFile);
  // A size limit fails the one write (Store, a recording) with its message, not the program.
  device::IgnoreFileSizeSignal();
  if (platform::InitRunTime(argc, argv) != 0) return -1;
  platform::IdentifyProgram("orvane-user", "com.velkaris.orvane_user");
  if (ShowMainFirst() != 0 || FinishStartUpAfterFirstPaint() != 0) {
    platform::CloseRunTime();
    return -1;
  }
  platform::RunUserInterface();
  if (gStartUpFailed) {
    platform::CloseRunTime();
    return -1;
  }
  ShutDown();
  platform::CloseRunTime();
  return 0;
}
