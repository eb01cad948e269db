// The settings file velkaris.ini and the two MAIN controls that choose the link.
#include "app/settings.h"

#include <cstring>

#include "app/com_port.h"
#include "platform/ui.h"

InitDataRecord InitData = {};

namespace {

constexpr std::size_t kPathSize = 1024;

bool InitFilePath(char* path, std::size_t size) {
  char dir[kPathSize] = {};
  return ui::GetProjectDir(dir, sizeof dir) >= 0 &&
         ui::MakePathname(dir, INIT_FILE_NAME, path, size) >= 0;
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
  if (!InitFilePath(path, sizeof path) || ui::FileToArray(path, bytes, INIT_FILE_SIZE) != 0) {
    SetDefaults();
    return;
  }
  InitData.comPort = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
  std::memcpy(InitData.lastParFile, bytes + 2, LAST_PAR_FILE_SIZE);
  // A path that fills the field without its terminator is cut, never read past the field.
  InitData.lastParFile[LAST_PAR_FILE_SIZE - 1] = '\0';
}

void WriteInitFile() {
  char path[kPathSize];
  if (!InitFilePath(path, sizeof path)) return;
  std::uint8_t bytes[INIT_FILE_SIZE];
  const auto port = static_cast<std::uint16_t>(InitData.comPort);
  bytes[0] = static_cast<std::uint8_t>(port & 0xFFu);
  bytes[1] = static_cast<std::uint8_t>(port >> 8);
  std::memcpy(bytes + 2, InitData.lastParFile, LAST_PAR_FILE_SIZE);
  ui::ArrayToFile(path, bytes, sizeof bytes);  // a failure keeps the old file; nothing to tell
}

int SetComPort(int panel, int control, int event, void*, int, int) {
  if (event != ui::EVENT_COMMIT || fCommOpen) return 0;
  int value = 0;
  if (ui::GetCtrlVal(panel, control, &value) >= 0)
    InitData.comPort = static_cast<std::int16_t>(value);
  WriteInitFile();
  return 0;
}

int Rescan(int, int, int event, void*, int, int) {
  if (event == ui::EVENT_COMMIT && !fCommOpen) InitPortList();
  return 0;
}
