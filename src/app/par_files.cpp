// Parameter files (*.prd): loading and storing a whole parameter set through ParFileImage, and
// the Load and Store buttons of MAIN.
#include "app/par_files.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/event_pump.h"
#include "app/panels.h"
#include "app/param_panel.h"
#include "app/settings.h"
#include "core/identity.h"
#include "core/par_file_image.h"
#include "core/popup_texts.h"
#include "core/records.h"
#include "core/utils.h"
#include "device/par_file.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kExtension = "prd";
constexpr const char* kWildcardSpec = "*.prd";
// Room for any path a dialog may hand back, plus an added extension; a path that does not fit
// lastParFile once its extension is forced is refused rather than remembered cut short.
constexpr std::size_t kPathBufferSize = 4096;
constexpr std::size_t kExtensionRoom = 8;

bool FitsLastParFile(const char* path) {
  return std::strlen(path) < LAST_PAR_FILE_SIZE;
}

std::string TooLongCause() {
  return "the path is longer than " + std::to_string(LAST_PAR_FILE_SIZE - 1) +
         " characters, the most the tool remembers";
}

// Why the last Store failed, when the program can tell.
device::FileFault storeFault;

std::string FaultDetails(const device::FileFault& fault) {
  return fault.cause.empty() ? "" : "File: " + fault.path + "\n" + fault.cause;
}

bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
  return *a == *b;
}

// A file to load with the extension "prd" in any letter case is that very file (UNIT.PRD);
// any other name gets the extension "prd".
char* ForcePrdExtension(char* path) {
  if (!EqualIgnoringCase(GetFileExtension(path), kExtension)) SetFileExtension(path, kExtension);
  return path;
}

// The file becomes the remembered one and the reference state; its base name is shown.
void AdoptFile(const char* path) {
  std::snprintf(InitData.lastParFile, LAST_PAR_FILE_SIZE, "%s", path);
  WriteInitFile();
  CopyParRefData();
  CopyByPassRefData();
  char name[LAST_PAR_FILE_SIZE];
  SplitFileName(path, name);
  ShowConfigName(name);
}

// 0 cancelled, 1 a file was chosen, -5 the dialog failed.
int ChooseFileToLoad(char* path, std::size_t size) {
  platform::FileSelectRequest request;
  if (InitData.lastParFile[0] != '\0') {
    char spec[LAST_PAR_FILE_SIZE + kExtensionRoom];
    std::snprintf(spec, sizeof spec, "%s", InitData.lastParFile);
    request.fileSpec = ForcePrdExtension(spec);
  } else {
    request.defaultDirectory = platform::GetDocumentsDir();
    request.fileSpec = kWildcardSpec;
  }
  request.title = "Load parameters data";
  request.button = platform::VAL_LOAD_BUTTON;
  request.restrictExtension = true;
  request.allowMakeDirectory = false;
  const int result = platform::FileSelectPopup(request, path, size);
  return result == 0 ? 0 : result == 1 ? 1 : -5;
}

}  // namespace

void ShowParFileMessage(const char* title, int code) {
  char text[device::LOAD_TEXT_SIZE];
  device::LoadResultText(code, text);
  platform::MessagePopup(title, TextOfBytes(text).c_str(),
                         FaultDetails(device::LastLoadFault(code)));
}

int LoadPar(bool interactive) {
  if (!interactive) return LoadParFile(InitData.lastParFile);
  std::memset(ParFileImage, 0, sizeof ParFileImage);  // a cancelled load leaves it cleared too
  char path[kPathBufferSize] = "";
  const int chosen = ChooseFileToLoad(path, sizeof path - kExtensionRoom);
  if (chosen != 1) return chosen;
  return LoadParFile(path);
}

int LoadParFile(const char* chosen) {
  std::memset(ParFileImage, 0, sizeof ParFileImage);
  device::ForgetLoadFault();
  char path[kPathBufferSize] = "";
  if (std::strlen(chosen) >= sizeof path - kExtensionRoom) return -5;
  std::snprintf(path, sizeof path, "%s", chosen);
  if (path[0] == '\0') return -5;
  if (!FitsLastParFile(ForcePrdExtension(path))) return device::RefuseParFile(path, TooLongCause());
  const int result = device::ReadParFile(path);
  if (result == -5) {
    InitData.lastParFile[0] = '\0';
    ShowConfigName("");
  }
  if (result != 0) return result;
  AdoptFile(path);
  return 0;
}

void ShowLoadOutcome(int code, bool shown) {
  if (code != 0) {
    ShowParFileMessage("Load", code);
  } else if (!shown) {
    platform::MessagePopup("Load", GENERIC_ERROR_TEXT);
  }
}

int ReadParFileToCompare(std::uint8_t* image) {
  device::ForgetLoadFault();
  char path[kPathBufferSize] = "";
  const int chosen = ChooseFileToLoad(path, sizeof path - kExtensionRoom);
  if (chosen != 1) return chosen;
  if (!ForcePrdExtension(path)) return -5;
  const int check = device::ReadParFileImage(path, image);
  return check == 0 ? 1 : check;
}

int ChooseParFileToStore(const char* proposal, char* path, std::size_t size) {
  platform::FileSelectRequest request;
  char drive[LAST_PAR_FILE_SIZE] = "";
  char dir[LAST_PAR_FILE_SIZE] = "";
  if (InitData.lastParFile[0] != '\0' &&
      platform::SplitPath(InitData.lastParFile, drive, dir, nullptr, LAST_PAR_FILE_SIZE) >= 0) {
    request.defaultDirectory = std::string(drive) + dir;
  } else {
    request.defaultDirectory = platform::GetDocumentsDir();
  }
  // The proposal (a data-set name, a history entry's name) names a file in the chosen folder,
  // never a path.
  char name[256 + kExtensionRoom];
  std::snprintf(name, 256, "%s", PlainFileName(proposal).c_str());
  request.fileSpec = name[0] != '\0' ? SetFileExtension(name, kExtension) : kWildcardSpec;
  request.title = "Store parameters data";
  request.button = platform::VAL_SAVE_BUTTON;
  request.restrictExtension = true;
  request.allowMakeDirectory = true;
  const int result = platform::FileSelectPopup(request, path, size - kExtensionRoom);
  if (result == 0) return 0;
  // A stored file always gets the lower-case extension.
  return result == 1 || result == 2 ? (SetFileExtension(path, kExtension), 1) : -1;
}

int StorePar() {
  RecordsToParFileImage(ParFileImage);
  char path[kPathBufferSize] = "";
  char name[256];
  GetConfigName(name, sizeof name);
  const int chosen = ChooseParFileToStore(name, path, sizeof path);
  if (chosen == 0) return 1;
  if (chosen < 0) return 0;
  if (!FitsLastParFile(path)) {
    storeFault = {path, TooLongCause()};
    return 0;
  }
  if (!device::WriteParFile(path, device::Existing::Replace, &storeFault)) return 0;
  AdoptFile(path);
  return 1;
}

int Load(int, int, int event, void*, int, int) {
  if (CheckfBusy() || event != platform::EVENT_COMMIT) return 0;
  platform::SetCtrlAttribute(hMainPanel, MainCtl::CBload, platform::ATTR_DIMMED, 1);
  platform::ProcessDrawEvents();
  const int cursor = ShowWaitCursor();
  platform::ProcessDrawEvents();
  GatherAllPanels();  // the records keep what the panel shows if nothing replaces them
  const int code = LoadPar(true);
  const bool shown = code != 0 || ScatterAllPanels();
  platform::SetMouseCursor(cursor);
  ShowLoadOutcome(code, shown);
  platform::SetCtrlAttribute(hMainPanel, MainCtl::CBload, platform::ATTR_DIMMED, 0);
  return 0;
}

int Store(int, int, int event, void*, int, int) {
  if (CheckfBusy() || event != platform::EVENT_COMMIT) return 0;
  platform::SetCtrlAttribute(hMainPanel, MainCtl::CBstore, platform::ATTR_DIMMED, 1);
  platform::ProcessDrawEvents();
  bool stored = false;
  storeFault = {};
  if (GatherAllPanels()) {
    const int cursor = ShowWaitCursor();
    stored = StorePar() == 1 && ScatterAllPanels();
    platform::SetMouseCursor(cursor);
  }
  if (!stored) platform::MessagePopup("Store", GENERIC_ERROR_TEXT, FaultDetails(storeFault));
  platform::SetCtrlAttribute(hMainPanel, MainCtl::CBstore, platform::ATTR_DIMMED, 0);
  return 0;
}
