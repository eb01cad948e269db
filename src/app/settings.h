// The settings file velkaris.ini in the settings folder (platform::GetFileLocations: the program's
// folder, or the user's configuration folder): the chosen link and the last parameter file,
// 262 bytes, no header. Other per-user settings files belong in that same folder.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t LAST_PAR_FILE_SIZE = 260;
inline constexpr std::size_t INIT_FILE_SIZE = 2 + LAST_PAR_FILE_SIZE;
inline constexpr const char* INIT_FILE_NAME = "velkaris.ini";

struct InitDataRecord {
  std::int16_t comPort;                  // -1 USB adapter, 0 none, 1..255 COMn
  char lastParFile[LAST_PAR_FILE_SIZE];  // always zero-terminated in memory
};
extern InitDataRecord InitData;

void ReadInitFile();
void WriteInitFile();
