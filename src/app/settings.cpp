// The settings file velkaris.ini and the two MAIN controls that choose the link.
// The file lives where GetFileLocations says: beside a portable copy of the program, or in the
// user's configuration folder.
#include "app/settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ui.h"

InitDataRecord InitData = {};

namespace {

constexpr std::size_t kPathSize = 1024;

bool InitFilePath(const std::string& folder, char* path, std::size_t size) {
  return !folder.empty() && platform::MakePathname(folder.c_str(), INIT_FILE_NAME, path, size) >= 0;
}

// A run that cannot keep its settings says so once, not at every change of the link.
void TellNotSaved(const std::string& folder) {
  static bool told = false;
  if (told) return;
  told = true;
  char text[kPathSize + 64];
  if (folder.empty()) {
    std::snprintf(text, sizeof text, "Settings not saved!\nThere is no home folder to keep them.");
  } else {
    std::snprintf(text, sizeof text, "Settings not saved!\n%s cannot be written.", folder.c_str());
  }
  platform::MessagePopup("Settings", text);
}

void SetDefaults() {
  InitData.comPort = 0;
  std::memset(InitData.lastParFile, 0, sizeof InitData.lastParFile);
}

}  // namespace

void ReadInitFile() {
  char path[kPathSize];
  std::uint8_t bytes[INIT_FILE_SIZE];
  // The record is the file's first 262 bytes: a longer file keeps its choices, a shorter one
  // cannot hold them.
  if (!InitFilePath(platform::GetFileLocations().settingsFolder, path, sizeof path) ||
      platform::FileToArray(path, bytes, INIT_FILE_SIZE) != 0) {
    SetDefaults();
    return;
  }
  InitData.comPort = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
  std::memcpy(InitData.lastParFile, bytes + 2, LAST_PAR_FILE_SIZE);
  // A path that fills the field without its terminator is cut, never read past the field.
  InitData.lastParFile[LAST_PAR_FILE_SIZE - 1] = '\0';
}

void WriteInitFile() {
  std::uint8_t bytes[INIT_FILE_SIZE];
  const auto port = static_cast<std::uint16_t>(InitData.comPort);
  bytes[0] = static_cast<std::uint8_t>(port & 0xFFu);
  bytes[1] = static_cast<std::uint8_t>(port >> 8);
  std::memcpy(bytes + 2, InitData.lastParFile, LAST_PAR_FILE_SIZE);
  // The user's configuration folder may not exist yet on a first run.
  const std::string folder = platform::GetFileLocations().settingsFolder;
  char path[kPathSize];
  const bool saved = InitFilePath(folder, path, sizeof path) && platform::MakeFolder(folder) == 0 &&
                     platform::ArrayToFile(path, bytes, sizeof bytes) == 0;
  if (!saved) TellNotSaved(folder);  // a failed write keeps the old file
}
