// Where the program's files live, from what is known of its folder and the user's environment.
#include "core/file_locations.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a label for SCOPED_TRACE, the facts about the program's folder and the
// user's environment that LocateFiles receives, and the four results expected of it.
struct LocationCase {
  const char* what;
  ProgramFolder program;
  UserEnvironment env;
  FileLocations expected;
};

// A set first flag with a writable folder keeps everything beside the program, with backups in its
// dati subfolder. If either is missing, settings and backups move to the user's config and data
// folders. An installed copy in /usr/bin gets /usr/share/orvane-user as its data folder. An XDG
// folder counts only when absolute, and so does a home; with neither, both user folders stay
// empty.
const LocationCase kCases[] = {
    {"portable copy",
     {"/opt/o", true, true},
     {"/home/t", "", ""},
     {"/opt/o", "/opt/o", "/opt/o/dati", true}},
    {"portable copy on a read-only medium",
     {"/media/stick/o", true, false},
     {"/home/t", "", ""},
     {"/media/stick/o", "/home/t/.config/orvane-user", "/home/t/.local/share/orvane-user/dati",
      false}},
    {"installed copy, even in a folder this user may write",
     {"/usr/bin", false, true},
     {"/home/t", "", ""},
     {"/usr/share/orvane-user", "/home/t/.config/orvane-user",
      "/home/t/.local/share/orvane-user/dati", false}},
    {"XDG folders named",
     {"/usr/bin", false, false},
     {"/home/t", "/cfg", "/var/d"},
     {"/usr/share/orvane-user", "/cfg/orvane-user", "/var/d/orvane-user/dati", false}},
    {"relative XDG folders are ignored",
     {"/usr/bin", false, false},
     {"/home/t", "cfg", "d"},
     {"/usr/share/orvane-user", "/home/t/.config/orvane-user",
      "/home/t/.local/share/orvane-user/dati", false}},
    {"XDG folders without a home",
     {"/usr/bin", false, false},
     {"", "/cfg", "/var/d"},
     {"/usr/share/orvane-user", "/cfg/orvane-user", "/var/d/orvane-user/dati", false}},
    {"no home at all",
     {"/usr/bin", false, false},
     {"", "", ""},
     {"/usr/share/orvane-user", "", "", false}},
    {"a relative home is no home",
     {"/usr/bin", false, false},
     {"t", "", ""},
     {"/usr/share/orvane-user", "", "", false}},
};

TEST(FileLocations, ChoosesTheProgramFolderOrTheUsersFolders) {
  for (const LocationCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const FileLocations got = LocateFiles(c.program, c.env);
    EXPECT_EQ(got.dataFolder, c.expected.dataFolder);
    EXPECT_EQ(got.settingsFolder, c.expected.settingsFolder);
    EXPECT_EQ(got.backupFolder, c.expected.backupFolder);
    EXPECT_EQ(got.portable, c.expected.portable);
  }
}

// The modules go with the program's own files: beside a copy that holds screen.uir, writable or
// not, else in the installed library folder.
TEST(FileLocations, FindsTheModulesBesideAPortableCopyOrInTheLibraryFolder) {
  EXPECT_EQ(ModuleFolder({"/opt/o", true, true}), "/opt/o");
  EXPECT_EQ(ModuleFolder({"/media/stick/o", true, false}), "/media/stick/o");
  // ORVANE_MODULE_DIR is joined to "/usr/" as adjacent string literals, so the build must define
  // it as a quoted string. A writable installed copy still gets the library folder, not its own.
  EXPECT_EQ(ModuleFolder({"/usr/bin", false, true}), "/usr/" ORVANE_MODULE_DIR);
}

}  // namespace
