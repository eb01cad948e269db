// Where the program's own files live.
//
// A portable copy (the build folder, or any folder holding the program beside its screen.uir)
// keeps velkaris.ini and dati/ beside the program, as long as that folder can be written. An
// installed copy, or a portable one on a read-only medium, keeps them in the user's folders
// instead: velkaris.ini in $XDG_CONFIG_HOME/orvane-user/, dati/ in $XDG_DATA_HOME/orvane-user/.
// An installed copy reads screen.uir from its data folder (share/orvane-user beside bin/), so
// even one run by root never writes into the folder the package manager owns.
//
// The choice itself is pure: the caller asks the file system and the environment.
#pragma once

#include <string>

inline constexpr const char* PANEL_FILE_NAME = "screen.uir";
inline constexpr const char* BACKUP_FOLDER_NAME = "dati";
inline constexpr const char* USER_FOLDER_NAME = "orvane-user";

// What the caller found out about the program's own folder.
struct ProgramFolder {
  std::string path;
  bool holdsPanelFile = false;  // screen.uir lies beside the program
  bool writable = false;
};

// The user's environment as the process found it; "" for a variable that is not set.
struct UserEnvironment {
  std::string home;
  std::string xdgConfigHome;
  std::string xdgDataHome;
};

struct FileLocations {
  std::string dataFolder;      // holds screen.uir
  std::string settingsFolder;  // holds velkaris.ini; "" when the user has no folder to name
  std::string backupFolder;    // dati/; "" likewise
  bool portable = false;       // settings and backups beside the program
};

FileLocations LocateFiles(const ProgramFolder& program, const UserEnvironment& env);

// The folder of the modules the program loads on first use: beside a copy that holds its
// screen.uir (the build folder, a portable copy), else the installed library folder
// (lib/<multiarch>/orvane-user beside bin/).
std::string ModuleFolder(const ProgramFolder& program);
