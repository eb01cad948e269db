#include "app/startup.h"

#include <cstdio>
#include <string>

#include "app/auto_reconnect.h"
#include "app/bypass.h"
#include "app/com_port.h"
#include "app/connection.h"
#include "app/event_pump.h"
#include "app/live_forced.h"
#include "app/live_plot.h"
#include "app/live_poll.h"
#include "app/live_recorder.h"
#include "app/panels.h"
#include "app/par_files.h"
#include "app/param_panel.h"
#include "app/settings.h"
#include "core/identity.h"
#include "core/records.h"
#include "core/utils.h"
#include "device/backup_files.h"
#include "device/block_transfer.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr std::size_t kTitleSize = 64;
constexpr std::size_t kFolderSize = 4096;

// Backup files live in dati/ of the program's folder.
std::string BackupFolder() {
  char dir[kFolderSize];
  char folder[kFolderSize];
  if (ui::GetProjectDir(dir, sizeof dir) < 0 ||
      ui::MakePathname(dir, "dati", folder, sizeof folder) < 0) {
    return "";
  }
  return folder;
}

// The shared controller code shows its progress on the main panel, times its waits with the
// run-time's clock and keeps its backup files in the program's folder.
void InstallDeviceHooks() {
  device::SetTransferHooks(SetProgressBar, ui::Timer);
  device::SetBackupFolderSource(BackupFolder);
}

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
  ui::SetPanelAttribute(hMainPanel, ui::ATTR_TITLE, title);
}

void HideDebugInfo() {
  for (int control : {MainCtl::TMdebug1, MainCtl::TMdebug2, MainCtl::TMdebug3, MainCtl::TMdebug4,
                      MainCtl::TMdebug5}) {
    ui::SetCtrlAttribute(hMainPanel, control, ui::ATTR_VISIBLE, 0);
  }
}

// The records, the panel and the reference copies agree before the operator touches anything,
// so leaving right after start-up asks nothing.
void SettleRecords() {
  ScatterAllPanels();
  GatherAllPanels();
  InitRefData();
}

}  // namespace

void RegisterCallbacks() {
  ui::RegisterCtrlCallback("SetComPort", SetComPort);
  ui::RegisterCtrlCallback("Rescan", Rescan);
  ui::RegisterCtrlCallback("CommOnOff", CommOnOff);
  ui::RegisterCtrlCallback("Param", Param);
  ui::RegisterCtrlCallback("Store", Store);
  ui::RegisterCtrlCallback("Load", Load);
  ui::RegisterCtrlCallback("Live", Live);
  ui::RegisterCtrlCallback("Info", Info);
  ui::RegisterCtrlCallback("Exit", Exit);
  ui::RegisterCtrlCallback("MainTimer", MainTimer);
  ui::RegisterCtrlCallback("DoPrmEvent", DoPrmEvent);
  ui::RegisterCtrlCallback("SetForcedFunction", SetForcedFunction);
  ui::RegisterCtrlCallback("Record", Record);
  ui::RegisterCtrlCallback("Plot", Plot);
  ui::RegisterCtrlCallback("AutoReconnect", AutoReconnect);
  ui::RegisterPanelCallback("DlgGenericPanel", DlgGenericPanel);
}

int StartUp() {
  RegisterCallbacks();
  InstallDeviceHooks();
  if (ui::InstallMainCallback(MainCallBack, nullptr) != 0) return -1;
  if (!CheckScreenResource() || !LoadMainPanel()) return -1;
  if (!InitParPanel(hMainPanel)) return -1;
  if (!InitLivPanel(hMainPanel)) return -1;
  hCurrPanel = hMainPanel;

  ReadInitFile();
  ReadUserSettings();
  InitPortList();
  ShowStartConfigName(LoadPar(false));
  SettleRecords();
  SetMainTitle();
  HideDebugInfo();
  ui::Timer();  // the seconds clock counts from here
  ui::DisplayPanel(hMainPanel);
  return 0;
}

void ShutDown() {
  StopRecording();
  DiscardLivePlot();
  if (fCommOpen) CloseCommPort();
  WriteInitFile();
}

int RunProgram(int argc, char** argv) {
  if (ui::InitRunTime(argc, argv) != 0) return -1;
  if (StartUp() != 0) {
    ui::CloseRunTime();
    return -1;
  }
  ui::RunUserInterface();
  ShutDown();
  ui::CloseRunTime();
  return 0;
}
