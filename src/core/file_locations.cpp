// Where the program's own files live: beside the program, or in the user's XDG folders.
#include "core/file_locations.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string Joined(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).lexically_normal().string();
}

// A relative XDG variable is invalid and must be ignored, as must a relative home: either would
// put the user's files wherever the program happened to be started.
std::string UserBase(const std::string& xdgValue, const std::string& home,
                     const char* fallbackUnderHome) {
  if (fs::path(xdgValue).is_absolute()) return xdgValue;
  if (fs::path(home).is_absolute()) return Joined(home, fallbackUnderHome);
  return "";
}

std::string AppFolderIn(const std::string& base) {
  return base.empty() ? "" : Joined(base, USER_FOLDER_NAME);
}

}  // namespace

FileLocations LocateFiles(const ProgramFolder& program, const UserEnvironment& env) {
  FileLocations where;
  if (program.holdsPanelFile) {
    where.dataFolder = program.path;
    where.portable = program.writable;
  } else {
    where.dataFolder = Joined(program.path, ORVANE_INSTALLED_DATA);
  }
  if (where.portable) {
    where.settingsFolder = program.path;
    where.backupFolder = Joined(program.path, BACKUP_FOLDER_NAME);
    return where;
  }
  where.settingsFolder = AppFolderIn(UserBase(env.xdgConfigHome, env.home, ".config"));
  const std::string data = AppFolderIn(UserBase(env.xdgDataHome, env.home, ".local/share"));
  where.backupFolder = data.empty() ? "" : Joined(data, BACKUP_FOLDER_NAME);
  return where;
}

std::string ModuleFolder(const ProgramFolder& program) {
  return program.holdsPanelFile ? program.path : Joined(program.path, ORVANE_INSTALLED_MODULES);
}
