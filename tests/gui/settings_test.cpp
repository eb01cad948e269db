// The settings file velkaris.ini, and the two MAIN controls that change the link choice.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/panels.h"
#include "app/startup.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "recording_popups.h"
#include "screen.h"
#include "sim_process.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::ProjectDir;
using testing_support::RecordingPopups;
using testing_support::SimProcess;

// 262 bytes: the port low byte first, then the path and zeros.
Bytes FileImage(std::uint8_t low, std::uint8_t high, const std::string& path) {
  // The vector starts all zero, so no terminator is copied: the zeros after the path end it and
  // fill the record. For example, port 4 with "/a" gives 04 00 '/' 'a' followed by 258 zeros.
  Bytes image(262, 0);
  image[0] = low;
  image[1] = high;
  std::memcpy(image.data() + 2, path.data(), path.size());
  return image;
}

// A failed count call leaves count at 0, so an unreadable ring reads as not holding the value.
bool RingHolds(int value) {
  int count = 0;
  platform::GetNumListItems(hMainPanel, MainCtl::RINGport, &count);
  for (int i = 0; i < count; ++i) {
    int itemValue = 0;
    platform::GetValueFromIndex(hMainPanel, MainCtl::RINGport, i, &itemValue);
    if (itemValue == value) return true;
  }
  return false;
}

// The MAIN panel is loaded only when no handle exists yet, so later tests in the process reuse it.
// InitData is reset for every test, and TearDown closes any link a test left open.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (hMainPanel <= 0) {
      RegisterCallbacks();
      ASSERT_TRUE(LoadMainPanel());
    }
    InitData = {};
  }
  void TearDown() override { CloseCommPort(); }

  std::string iniPath() const { return dir_.file("velkaris.ini"); }
  // If the file does not exist the stream reads nothing, so the result is empty. Tests use that to
  // mean nothing was written.
  Bytes fileBytes() const {
    std::ifstream in(iniPath(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The file is truncated, so the given bytes become its whole content.
  void writeFile(const Bytes& bytes) const {
    std::ofstream(iniPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  // At most size-1 bytes are copied, and a shorter path is zero-padded, so this call never writes
  // the field's last byte.
  void setPath(const std::string& path) {
    std::strncpy(InitData.lastParFile, path.c_str(), sizeof InitData.lastParFile - 1);
  }

  ProjectDir dir_;
  RecordingPopups popups_;
};

TEST_F(Settings, RoundTrip) {
  // The port is stored as two bytes, low first: -1 becomes FF FF and 255 becomes FF 00.
  const struct {
    std::int16_t port;
    std::uint8_t low, high;
  } cases[] = {{4, 0x04, 0x00}, {-1, 0xFF, 0xFF}, {255, 0xFF, 0x00}, {0, 0x00, 0x00}};
  const std::string path = "/home/tech/units/inverter 7.prd";
  for (const auto& c : cases) {
    InitData.comPort = c.port;
    setPath(path);
    WriteInitFile();
    EXPECT_EQ(fileBytes(), FileImage(c.low, c.high, path)) << c.port;

    InitData = {};
    // 99 is a marker that the read must overwrite with the stored port.
    InitData.comPort = 99;
    ReadInitFile();
    EXPECT_EQ(InitData.comPort, c.port);
    EXPECT_STREQ(InitData.lastParFile, path.c_str());
  }
}

TEST_F(Settings, AShortFileGivesTheDefaults) {
  const Bytes good = FileImage(0x05, 0x00, "/x/last.prd");
  // Both an empty file and one that is a byte short (261 bytes) must reset both fields.
  for (const Bytes& bytes : {Bytes{}, Bytes(good.begin(), good.end() - 1)}) {
    writeFile(bytes);
    InitData.comPort = 7;
    setPath("/old/name.prd");
    ReadInitFile();
    EXPECT_EQ(InitData.comPort, 0) << bytes.size();
    EXPECT_STREQ(InitData.lastParFile, "") << bytes.size();
  }
  // A missing file gives the same defaults as a short one.
  std::filesystem::remove(iniPath());
  InitData.comPort = 7;
  ReadInitFile();
  EXPECT_EQ(InitData.comPort, 0);
  EXPECT_STREQ(InitData.lastParFile, "");
}

// The record is the first 262 bytes; whatever follows them is not ours and is not read.
TEST_F(Settings, ALongerFileKeepsItsChoices) {
  Bytes longer = FileImage(0x05, 0x00, "/x/last.prd");
  longer.insert(longer.end(), {'t', 'a', 'i', 'l', 0xFF});
  writeFile(longer);
  ReadInitFile();
  EXPECT_EQ(InitData.comPort, 5);
  EXPECT_STREQ(InitData.lastParFile, "/x/last.prd");
  // Writing the file back drops the five trailing bytes and leaves exactly the 262-byte record.
  WriteInitFile();
  EXPECT_EQ(fileBytes(), FileImage(0x05, 0x00, "/x/last.prd"));
}

TEST_F(Settings, APathWithoutItsTerminatorIsCutInsideTheField) {
  // With no terminator, the path field holds 260 'A' bytes. The read keeps 259 of them, leaving
  // room for the terminator.
  Bytes bytes(262, 'A');
  bytes[0] = 0x03;
  bytes[1] = 0x00;
  writeFile(bytes);
  ReadInitFile();
  EXPECT_EQ(InitData.comPort, 3);
  EXPECT_EQ(std::string(InitData.lastParFile), std::string(259, 'A'));
}

TEST_F(Settings, ChoosingAPortWhileDisconnectedIsSavedAtOnce) {
  SimProcess sim;
  dir_.linkPort(4, sim.ptyPath());
  InitPortList();
  ASSERT_EQ(platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, 4), 0);
  // Only the operator's commit counts.
  SetComPort(hMainPanel, MainCtl::RINGport, platform::EVENT_GOT_FOCUS, nullptr, 0, 0);
  // The focus event must not have saved anything.
  EXPECT_FALSE(std::filesystem::exists(iniPath()));
  SetComPort(hMainPanel, MainCtl::RINGport, platform::EVENT_COMMIT, nullptr, 0, 0);
  EXPECT_EQ(InitData.comPort, 4);
  // The path is empty because SetUp cleared InitData.
  EXPECT_EQ(fileBytes(), FileImage(0x04, 0x00, ""));
}

TEST_F(Settings, WhileConnectedTheRingAndRescanChangeNothing) {
  SimProcess sim;
  dir_.linkPort(4, sim.ptyPath());
  dir_.linkPort(5, sim.ptyPath());
  InitData.comPort = 4;
  InitPortList();
  OpenCommPort();
  ASSERT_TRUE(fCommOpen);

  // While the link is open, a committed move to 5 must leave both the remembered port and the file
  // untouched.
  ASSERT_EQ(platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, 5), 0);
  SetComPort(hMainPanel, MainCtl::RINGport, platform::EVENT_COMMIT, nullptr, 0, 0);
  EXPECT_EQ(InitData.comPort, 4);
  EXPECT_FALSE(std::filesystem::exists(iniPath()));

  // COM4 is ours while connected: a rescan now would drop it from the ring.
  Rescan(hMainPanel, MainCtl::CBrescan, platform::EVENT_COMMIT, nullptr, 0, 0);
  EXPECT_TRUE(RingHolds(4));
  int value = 0;
  platform::GetCtrlVal(hMainPanel, MainCtl::RINGport, &value);
  // The rescan keeps the operator's visible selection of 5.
  EXPECT_EQ(value, 5);

  CloseCommPort();
  Rescan(hMainPanel, MainCtl::CBrescan, platform::EVENT_COMMIT, nullptr, 0, 0);
  platform::GetCtrlVal(hMainPanel, MainCtl::RINGport, &value);
  EXPECT_EQ(value, 4);  // rebuilt, with the remembered choice selected again
}

TEST_F(Settings, AFailedConnectLeavesNoChoiceInTheFile) {
  SimProcess sim;
  dir_.linkPort(4, sim.ptyPath());
  InitData.comPort = 4;
  InitPortList();
  // Holding the pty makes the open fail. ShutDown then writes the choice that failed open cleared:
  // port 0 and an empty path.
  auto held = devlink::OpenSerial(sim.ptyPath());
  OpenCommPort();
  ASSERT_FALSE(fCommOpen);
  ShutDown();
  EXPECT_EQ(fileBytes(), FileImage(0x00, 0x00, ""));
}

// Sets an environment variable ("" unsets it) for the life of the object.
class ScopedEnv {
 public:
  // The old value is saved before any change so the destructor can put it back. A variable that
  // was absent is unset again. name_ keeps the pointer, so the name must outlive the object.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    Set(value.empty() ? nullptr : value.c_str());
  }
  ~ScopedEnv() { Set(had_ ? old_.c_str() : nullptr); }

 private:
  void Set(const char* value) const {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// A folder without screen.uir beside the program is an installed copy: its settings live in the
// user's configuration folder, made on the first write, and its ports/ links beside them.
TEST_F(Settings, AnInstalledCopyKeepsItsSettingsInTheUsersFolder) {
  // Without screen.uir the folder counts as an installed copy.
  std::filesystem::remove(dir_.file("screen.uir"));
  const ScopedEnv home("HOME", dir_.file("home"));
  const ScopedEnv config("XDG_CONFIG_HOME", dir_.file("cfg"));
  const std::string folder = dir_.file("cfg/orvane-user");
  SimProcess sim;
  std::filesystem::create_directories(folder + "/ports");
  // ports/com4 links to the simulator's pty, so COM4 appears in the ring.
  std::filesystem::create_symlink(sim.ptyPath(), folder + "/ports/com4");

  InitPortList();
  ASSERT_TRUE(RingHolds(4));
  ASSERT_EQ(platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, 4), 0);
  SetComPort(hMainPanel, MainCtl::RINGport, platform::EVENT_COMMIT, nullptr, 0, 0);
  std::ifstream in(folder + "/velkaris.ini", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), FileImage(0x04, 0x00, ""));
  // Nothing is written into the program's own folder.
  EXPECT_FALSE(std::filesystem::exists(iniPath()));

  InitData = {};
  ReadInitFile();
  EXPECT_EQ(InitData.comPort, 4);
  EXPECT_TRUE(popups_.seen().empty());
}

// Settings that cannot be written anywhere are reported, once per run, under "Settings". A
// configuration folder below a plain file cannot be made even by root.
TEST_F(Settings, SettingsThatCannotBeSavedAreReportedOnce) {
  std::filesystem::remove(dir_.file("screen.uir"));
  std::ofstream(dir_.file("plain")) << "x";
  // cfg would have to be made below the plain file, which fails.
  const ScopedEnv config("XDG_CONFIG_HOME", dir_.file("plain/cfg"));
  InitData.comPort = 4;
  // The second write also fails, but it must not add a second popup.
  WriteInitFile();
  WriteInitFile();
  ASSERT_EQ(popups_.seen().size(), 1u);
  EXPECT_EQ(popups_.seen()[0].title, "Settings");
  EXPECT_EQ(popups_.seen()[0].text,
            "Settings not saved!\n" + dir_.file("plain/cfg/orvane-user") + " cannot be written.");
}

}  // namespace
