// Backup files dati/P_SN%09d.tmp and dati/C_SN%09d.tmp, named by the unit's serial number.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t BACKUP_PATH_SIZE = 260;

// Fills `path` (BACKUP_PATH_SIZE bytes) for areas 1 and 2; false (path untouched) for another
// area or when the path would not fit.
bool BackupPathCreate(std::uint16_t area, char* path);
bool BackupFileSave(std::uint16_t area, char* path);
bool BackupFileLoad(std::uint16_t area, char* path);
