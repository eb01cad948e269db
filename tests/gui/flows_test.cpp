// The send and read flows of the PARAM panel against orvane-sim on a pseudo-terminal, with their
// backup files, messages and the frames on the wire.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/connection.h"
#include "app/live_display.h"
#include "app/send_request_par.h"
#include "device/backup_files.h"
#include "device/send_flow.h"
#include "param_gui_env.h"
#include "port_choice.h"
#include "recording_popups.h"
#include "sim_process.h"

using namespace param_env;
using testing_support::Popup;
using testing_support::RecordingPopups;
using testing_support::SimProcess;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The confirm text a send shows when the controller reports a damaged area while a backup file of
// the unit exists; the answer decides whether the send goes on.
constexpr const char* kBackupQuestion =
    "There is a backup copy on the hard disk.\nDo you want to continue?";

// Every test runs against one simulator process on a pseudo-terminal, with the panel's records
// reset, an empty dati folder, an open port and the popups recorded instead of shown.
class FlowsTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { FinishOnce(); }
  // Starts the shared environment once for the suite and bounds each reply wait to one second, so
  // the cases where the simulator falls silent end quickly.
  static void SetUpTestSuite() {
    StartOnce();
    SetReplyWaitSecondsForTesting(1.0);
  }
  void SetUp() override {
    ResetRecords();
    // The dati folder is emptied so the is_empty and exists checks see only files written by this
    // test's own flows.
    std::filesystem::remove_all(Dati());
    std::filesystem::create_directory(Dati());
    Connect();
    ShowConfigName("unitA");
    // Cleared so a test can see a send flow set it again.
    fLiveRefresh = false;
    // Cleared last, so ExpectOnlyMessage counts only the popups of the test body.
    popups.clear();
  }
  void TearDown() override {
    // Tests that close the link themselves leave fCommOpen false, so the port is closed only while
    // still open.
    if (fCommOpen) CloseCommPort();
  }

  static std::string Dati() { return Dir()->file("dati"); }

  void Connect() {
    ASSERT_TRUE(testing_support::ChoosePort(*Dir(), 7, sim.ptyPath()));
    OpenCommPort();
    ASSERT_TRUE(fCommOpen);
  }

  // The data of every frame of `command` the controller has received since the last clear.
  std::vector<Bytes> Received(int command) {
    // Frame layout as read here: byte 3 is the command, byte 2 the data length, and the data
    // starts at byte 6. For example, a frame with frame[2] = 4 yields its bytes 6 to 9.
    std::vector<Bytes> data;
    for (const Bytes& frame : sim.receivedFrames()) {
      // Frames shorter than seven bytes are skipped.
      if (frame.size() >= 7 && frame[3] == command)
        data.emplace_back(frame.begin() + 6, frame.begin() + 6 + frame[2]);
    }
    return data;
  }

  // The image the last write carried, block after block.
  Bytes WrittenImage() {
    // Joins the data of every command-5 frame since the last clear. A test must therefore clear
    // the received frames before the send it checks, or blocks of an earlier write are joined in
    // too.
    Bytes image;
    for (const Bytes& block : Received(5)) image.insert(image.end(), block.begin(), block.end());
    return image;
  }

  void ExpectOnlyMessage(const char* title, const char* text) {
    // Fails fatally unless exactly one popup was seen, so the [0] below is always in range.
    ASSERT_EQ(popups.seen().size(), 1u);
    EXPECT_EQ(popups.seen()[0].kind, Popup::Message);
    EXPECT_EQ(popups.seen()[0].title, title);
    EXPECT_EQ(popups.seen()[0].text, text);
  }

  SimProcess sim;
  RecordingPopups popups;
};

// The 16 bytes of STRinverter after the first send: the text and zero padding to the field's
// width.
const Bytes kCtrlName = {'C', 'T', 'R', 'L', '-', 'U', 'N', 'I', 'T', 0, 0, 0, 0, 0, 0, 0};

// Values shown on the panel: NUMvDriverOn, TABiAcMax (4 elements) and STRinverter.
void ShowValues(std::uint8_t driverOn, std::uint16_t iAcMax, const char* inverter) {
  ParamRecord[2] = driverOn;
  // Each of the four elements is stored as a little-endian word at offsets 8 to 15.
  for (int k = 0; k < 4; ++k) SetWordLE(ParamRecord + 8 + 2 * k, iAcMax);
  // Cleared first so a shorter text leaves zeros after it. For example, "PANEL" written over
  // "CTRL-UNIT" leaves no trailing "UNIT".
  std::memset(ParamRecord + 738, 0, 16);
  std::memcpy(ParamRecord + 738, inverter, std::strlen(inverter));
  // Scattered to the panel because the send flows take their values from what the panel shows.
  ASSERT_TRUE(ScatterAllPanels());
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  // Returns an empty vector when the range runs past the end, so a short image fails the
  // comparison instead of being read out of bounds.
  return bytes.size() < from + count ? Bytes{}
                                     : Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

Bytes FileBytes(const std::string& path) {
  // A missing file reads as an empty vector.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void FlagInverterFields() {
  // ToggleByPass flips a flag, so one call per test sets the flags of these two fields.
  ASSERT_TRUE(ToggleByPass(ParamCtl::TABiAcMax));
  ASSERT_TRUE(ToggleByPass(ParamCtl::STRinverter));
}

TEST_F(FlowsTest, SendParamWithoutBypassFlagsSendsThePanelAndTouchesNoFile) {
  ShowValues(150, 111, "CTRL-UNIT");
  sim.clearReceivedFrames();
  EXPECT_EQ(DoSendParam(), 1);
  ExpectOnlyMessage("Send PARAM Data", "Done!");
  // With no flag set, nothing is read back from the controller, and no backup file is written.
  EXPECT_TRUE(Received(8).empty());
  ASSERT_EQ(Received(4).size(), 1u);
  EXPECT_EQ(Received(4)[0], (Bytes{0x03, 0xF0, 0x00, 0x01}));
  const Bytes image = WrittenImage();
  ASSERT_EQ(image.size(), 1008u);
  // The panel's 150 is sent as 0x96.
  EXPECT_EQ(image[2], 0x96);
  // The 111 held little-endian in the record goes out as 0x00 0x6F in each of the four words.
  EXPECT_EQ(Slice(image, 8, 8), (Bytes{0x00, 0x6F, 0x00, 0x6F, 0x00, 0x6F, 0x00, 0x6F}));
  EXPECT_EQ(Slice(image, 738, 16), kCtrlName);
  // The name set in SetUp, with its terminator, at offset 972.
  EXPECT_EQ(Slice(image, 972, 6), (Bytes{'u', 'n', 'i', 't', 'A', 0}));
  EXPECT_TRUE(std::filesystem::is_empty(Dati()));
  EXPECT_TRUE(fLiveRefresh);
  EXPECT_FALSE(fSendBusy);
  EXPECT_FALSE(fReadBusy);
}

// The configuration name is the controller's bytes: read and sent back, it is the same bytes,
// whatever their values, and its 31-byte limit counts bytes.
TEST_F(FlowsTest, AConfigurationNameWithHighBytesSurvivesReadThenSend) {
  // The controller's name holds the byte 0xFC, which the read must keep as is.
  ASSERT_EQ(sim.command("data-name M\xFCller"), "ok");
  ASSERT_EQ(DoReadParam(), 1);
  char name[256] = "";
  GetConfigName(name, sizeof name);
  EXPECT_STREQ(name, "M\xFCller");
  sim.clearReceivedFrames();
  ASSERT_EQ(DoSendParam(), 1);
  EXPECT_EQ(Slice(WrittenImage(), 972, 7), (Bytes{0x4D, 0xFC, 0x6C, 0x6C, 0x65, 0x72, 0x00}));

  // 40 bytes of 0xE9 are cut to 31 plus a terminator, so the limit counts bytes.
  ShowConfigName(std::string(40, '\xE9').c_str());
  sim.clearReceivedFrames();
  ASSERT_EQ(DoSendParam(), 1);
  Bytes cut(31, 0xE9);
  cut.push_back(0x00);
  EXPECT_EQ(Slice(WrittenImage(), 972, 32), cut);
}

TEST_F(FlowsTest, SendParamWithBypassFlagsKeepsTheControllersValuesOfFlaggedFields) {
  ShowValues(150, 111, "CTRL-UNIT");
  // The unflagged first send puts 150, 111 and CTRL-UNIT on the controller. The panel then shows
  // 160, 222 and PANEL, with iAcMax and the inverter name flagged.
  ASSERT_EQ(DoSendParam(), 1);
  ShowValues(160, 222, "PANEL");
  FlagInverterFields();
  popups.clear();
  // Cleared so only the frames of the second send are counted.
  sim.clearReceivedFrames();

  EXPECT_EQ(DoSendParam(), 1);
  ExpectOnlyMessage("Send PARAM Data", "Done!");
  const std::vector<Bytes> reads = Received(8);
  ASSERT_EQ(reads.size(), 9u);  // 8 blocks of PARAM, then INFO for the serial number
  EXPECT_EQ(reads[0], (Bytes{0x00, 0x00, 0x00, 0x01, 0x80}));
  EXPECT_EQ(reads[8], (Bytes{0x00, 0x00, 0x00, 0x03, 0x14}));
  const Bytes image = WrittenImage();
  ASSERT_EQ(image.size(), 1008u);
  EXPECT_EQ(image[2], 0xA0);  // not flagged: the panel's 16.0
  // The flagged fields carry the controller's 111 and CTRL-UNIT, not the panel's 222 and PANEL.
  EXPECT_EQ(Slice(image, 8, 8), (Bytes{0x00, 0x6F, 0x00, 0x6F, 0x00, 0x6F, 0x00, 0x6F}));
  EXPECT_EQ(Slice(image, 738, 16), kCtrlName);
  EXPECT_TRUE(std::filesystem::is_empty(Dati())) << "the backup file is deleted after success";
}

TEST_F(FlowsTest, AnInterruptedSendLeavesTheBackupFileWhichStandsInForADamagedController) {
  const std::string backup = Dati() + "/P_SN000001234.tmp";
  ShowValues(150, 111, "CTRL-UNIT");
  ASSERT_EQ(DoSendParam(), 1);
  ShowValues(160, 222, "PANEL");
  FlagInverterFields();
  popups.clear();

  // This fault makes the send fail partway, which leaves the backup file behind.
  ASSERT_EQ(sim.command("fault silence-after-block:3").rfind("ok", 0), 0u);
  EXPECT_EQ(DoSendParam(), 1);
  ExpectOnlyMessage("Send PARAM Data", "Parameters error occurred!");
  const Bytes file = FileBytes(backup);
  // The backup holds 972 bytes, the controller's values as read. Unlike the image, its words are
  // little-endian: 111 is 0x6F 0x00.
  ASSERT_EQ(file.size(), 972u);
  EXPECT_EQ(file[2], 0x96);
  EXPECT_EQ(Slice(file, 8, 8), (Bytes{0x6F, 0x00, 0x6F, 0x00, 0x6F, 0x00, 0x6F, 0x00}));
  EXPECT_EQ(Slice(file, 738, 16), kCtrlName);

  ASSERT_EQ(sim.command("fault damaged-area:1").rfind("ok", 0), 0u);
  // Declining first keeps the backup, so the accepting pass still finds it; the order of the
  // answers matters.
  for (int answer : {0, 1}) {
    popups.clear();
    sim.clearReceivedFrames();
    popups.answerConfirm(answer);
    EXPECT_EQ(DoSendParam(), answer);
    ASSERT_EQ(popups.seen().size(), 2u);
    EXPECT_EQ(popups.seen()[0].kind, Popup::Confirm);
    EXPECT_EQ(popups.seen()[0].title, "Parameters error!");
    EXPECT_EQ(popups.seen()[0].text, kBackupQuestion);
    EXPECT_EQ(popups.seen()[1].title, "Send PARAM Data");
    EXPECT_EQ(popups.seen()[1].text, answer ? "Done!" : "Some error occurred...");
    // A declined send writes nothing and keeps the backup.
    if (answer == 0) {
      EXPECT_TRUE(Received(4).empty());
      EXPECT_TRUE(std::filesystem::exists(backup));
    }
  }
  // The image of the accepted send: the panel's 160, with the backup's 111 and CTRL-UNIT for the
  // flagged fields. The backup file is then removed.
  const Bytes image = WrittenImage();
  ASSERT_EQ(image.size(), 1008u);
  EXPECT_EQ(image[2], 0xA0);
  EXPECT_EQ(Slice(image, 8, 8), (Bytes{0x00, 0x6F, 0x00, 0x6F, 0x00, 0x6F, 0x00, 0x6F}));
  EXPECT_EQ(Slice(image, 738, 16), kCtrlName);
  EXPECT_FALSE(std::filesystem::exists(backup));
}

// Something planted where the backup file goes (a link to another file, or a folder) refuses
// the send before the area is written; the link's target is neither replaced nor removed.
TEST_F(FlowsTest, ALinkInPlaceOfTheBackupFileRefusesTheSend) {
  const std::string backup = Dati() + "/P_SN000001234.tmp";
  const std::string target = Dir()->file("victim.bin");
  FlagInverterFields();
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "link" : "folder");
    // The target is rewritten on each pass so its contents can be checked afterwards.
    std::ofstream(target, std::ios::binary) << "keep me";
    if (link) {
      std::filesystem::create_symlink(target, backup);
    } else {
      std::filesystem::create_directory(backup);
    }
    popups.clear();
    sim.clearReceivedFrames();
    EXPECT_EQ(DoSendParam(), 0);
    ExpectOnlyMessage("Send PARAM Data", "Some error occurred...");
    EXPECT_TRUE(Received(4).empty());
    EXPECT_TRUE(Received(5).empty());
    // The target still holds its text, so nothing was written through the link.
    EXPECT_EQ(FileBytes(target), (Bytes{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    // symlink_status looks at the link itself, not its target, so this checks that whatever was
    // planted is still there.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(backup)));
    // Removed so the folder pass starts with the path free.
    std::filesystem::remove(backup);
  }
}

// Another send holds the unit's backup files (another program, or a unit with the same serial):
// the send is refused with the reason, writes nothing and leaves the other one's backup alone.
TEST_F(FlowsTest, ABackupHeldByAnotherSendRefusesTheSend) {
  const std::string backup = Dati() + "/P_SN000001234.tmp";
  std::ofstream(backup, std::ios::binary) << "other";
  // The exclusive lock is taken through the test's own descriptor. flock locks belong to open file
  // descriptions, so the application's own open of the file conflicts with it even inside this
  // process.
  const int lock = open((Dati() + "/SN000001234.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  FlagInverterFields();
  sim.clearReceivedFrames();
  EXPECT_EQ(DoSendParam(), 0);
  const std::string text = std::string("Some error occurred...\n") + device::kBackupHeldText;
  ExpectOnlyMessage("Send PARAM Data", text.c_str());
  EXPECT_TRUE(Received(4).empty());
  EXPECT_EQ(FileBytes(backup), (Bytes{'o', 't', 'h', 'e', 'r'}));
  // Closing the descriptor releases the lock.
  close(lock);
}

TEST_F(FlowsTest, ADamagedControllerWithoutBackupFileRefusesTheSend) {
  FlagInverterFields();
  // A damaged area with no backup file stops the send before any write.
  ASSERT_EQ(sim.command("fault damaged-area:1").rfind("ok", 0), 0u);
  sim.clearReceivedFrames();
  EXPECT_EQ(DoSendParam(), 0);
  ExpectOnlyMessage("Send PARAM Data", "Some error occurred...");
  EXPECT_TRUE(Received(4).empty());
  EXPECT_TRUE(Received(5).empty());
  EXPECT_FALSE(fSendBusy);
  EXPECT_FALSE(fReadBusy);
}

TEST_F(FlowsTest, ReadingCalibClearsEveryFlagEvenWhenItFailsReadingInfoLeavesThem) {
  SetWordLE(CalibRecord + 0, 1234);  // NUMvAcNull
  ASSERT_TRUE(ScatterAllPanels());
  ASSERT_EQ(DoSendCalib(), 1);
  SetWordLE(CalibRecord + 0, 7);
  ASSERT_TRUE(ScatterAllPanels());
  const Bytes calib(CalibRecord, CalibRecord + CALIB_RECORD_SIZE);
  popups.clear();

  ASSERT_TRUE(ToggleByPass(ParamCtl::NUMvDriverOn));
  ASSERT_TRUE(ToggleByPass(ParamCtl::NUMvAcNull));
  InitRefData();
  // Reading INFO leaves both flags as they were.
  ASSERT_EQ(DoReadInfo(), 1);
  EXPECT_EQ(ByPassMask[Row(ParamCtl::NUMvDriverOn)], 1);
  EXPECT_EQ(ByPassMask[Row(ParamCtl::NUMvAcNull)], 1);

  ASSERT_EQ(sim.command("fault damaged-area:2").rfind("ok", 0), 0u);
  popups.clear();
  // DoReadCalib returns 1 even though the read fails; the failure is reported by the message.
  EXPECT_EQ(DoReadCalib(), 1);
  ExpectOnlyMessage("Receive CALIB Data", "Some error occurred...");
  // The failed read leaves the record as the panel's 7, yet every flag in both masks below is
  // cleared.
  EXPECT_EQ(Bytes(CalibRecord, CalibRecord + CALIB_RECORD_SIZE), calib);
  for (int i = 0; i < 128; ++i) {
    ASSERT_EQ(ByPassMask[i], 0) << i;
    ASSERT_EQ(refByPass[i], 0) << i;
  }

  ASSERT_EQ(sim.command("fault none").rfind("ok", 0), 0u);
  popups.clear();
  EXPECT_EQ(DoReadCalib(), 1);
  ExpectOnlyMessage("Receive CALIB Data", "Done!");
  // With the fault removed, the 1234 sent earlier is read back and shown on the panel.
  EXPECT_EQ(GetWordLE(CalibRecord), 1234);
  double shown = -1;
  ASSERT_GE(platform::GetCtrlVal(hParamPanel, ParamCtl::NUMvAcNull, &shown), 0);
  EXPECT_EQ(shown, 1234.0);
  EXPECT_FALSE(fReadBusy);
}

// Each button's commit reaches its own flow, which dims the button (the panel's timer enables it
// again), restores the cursor and reports under its own title.
TEST_F(FlowsTest, WithTheLinkClosedEachButtonsFlowReportsUnderItsOwnTitle) {
  CloseCommPort();
  ASSERT_TRUE(ToggleByPass(ParamCtl::NUMvDriverOn));
  const struct {
    int button;
    const char* title;
    const char* text;
  } cases[] = {{ParamCtl::CBreadParam, "Receive PARAM Data", "Some error occurred..."},
               {ParamCtl::CBreadCalib, "Receive CALIB Data", "Some error occurred..."},
               {ParamCtl::CBreadInfo, "Receive INFO Data", "Some error occurred..."},
               {ParamCtl::CBsendParam, "Send PARAM Data", "Some error occurred..."},
               {ParamCtl::CBsendCalib, "Send CALIB Data", "Some error occurred..."},
               {ParamCtl::CBsendInfo, "Send INFO Data", "Parameters error occurred!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    popups.clear();
    // The button is undimmed and the cursor reset first, so the checks afterwards show what the
    // flow itself left.
    platform::SetCtrlAttribute(hParamPanel, c.button, platform::ATTR_DIMMED, 0);
    platform::SetMouseCursor(platform::VAL_DEFAULT_CURSOR);
    // The event handler returns 0 for every button.
    EXPECT_EQ(DoPrmEvent(hParamPanel, c.button, platform::EVENT_COMMIT, nullptr, 0, 0), 0);
    ExpectOnlyMessage(c.title, c.text);
    int dimmed = 0, cursor = -1;
    platform::GetCtrlAttribute(hParamPanel, c.button, platform::ATTR_DIMMED, &dimmed);
    platform::GetMouseCursor(&cursor);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(cursor, platform::VAL_DEFAULT_CURSOR);
    EXPECT_FALSE(fSendBusy);
    EXPECT_FALSE(fReadBusy);
  }
  EXPECT_EQ(ByPassMask[Row(ParamCtl::NUMvDriverOn)], 1) << "no read was started";
}

TEST_F(FlowsTest, BackupFilesAreNamedByTheSignedSerialNumber) {
  const struct {
    std::uint16_t area, ext, num;
    const char* name;
  } cases[] = {{1, 0, 1234, "P_SN000001234.tmp"},
               {2, 0, 1234, "C_SN000001234.tmp"},
               {1, 1, 0, "P_SN000065536.tmp"},
               {1, 32768, 0, "P_SN-2147483648.tmp"},
               {2, 65535, 65535, "C_SN-00000001.tmp"}};
  for (const auto& c : cases) {
    // The serial is ext times 65536 plus num, read as a signed 32-bit number. So ext 1 gives
    // 65536, ext 32768 gives -2147483648, and both at 65535 give -1, written as "-00000001".
    SetWordLE(InfoRecord + 8, c.ext);
    SetWordLE(InfoRecord + 10, c.num);
    char path[BACKUP_PATH_SIZE] = "";
    ASSERT_TRUE(BackupPathCreate(c.area, path));
    EXPECT_EQ(std::string(path), Dati() + "/" + c.name);
  }
  // Area 3 is refused by both calls, and the path is left untouched.
  char path[BACKUP_PATH_SIZE] = "untouched";
  EXPECT_FALSE(BackupPathCreate(3, path));
  EXPECT_FALSE(BackupFileSave(3, path));
  EXPECT_STREQ(path, "untouched");

  // Values 1, 2, 3, ... so that any misplaced byte shows in the comparison.
  for (std::size_t i = 0; i < CALIB_RECORD_SIZE; ++i)
    bakCalib[i] = static_cast<std::uint8_t>(i + 1);
  const Bytes calib(bakCalib, bakCalib + CALIB_RECORD_SIZE);
  ASSERT_TRUE(BackupFileSave(2, path));
  EXPECT_EQ(FileBytes(path), calib);
  // Zeroed so the load must fill every byte for the check to pass.
  std::memset(bakCalib, 0, sizeof bakCalib);
  ASSERT_TRUE(BackupFileLoad(2, path));
  EXPECT_EQ(Bytes(bakCalib, bakCalib + CALIB_RECORD_SIZE), calib);
}

// A project folder that fits but leaves no room for dati/P_SN000001234.tmp within 260
// characters: the path is refused, never cut or overrun, and the send with bypass flags stops.
TEST_F(FlowsTest, ABackupPathTooLongRefusesTheSendInsteadOfOverflowing) {
  // Its screen.uir makes it a portable program folder, which keeps dati/ in itself.
  const std::string longDir = Dir()->file(std::string(240 - Dir()->path().size(), 'x'));
  std::filesystem::create_directory(longDir);
  // The file only has to exist, so an empty one is created.
  std::ofstream(longDir + "/screen.uir").flush();
  platform::SetProjectDirForTesting(longDir);
  char path[BACKUP_PATH_SIZE] = "untouched";
  const bool created = BackupPathCreate(1, path);
  FlagInverterFields();
  sim.clearReceivedFrames();
  const std::uint8_t result = DoSendParam();
  // The normal project folder is restored right after the last call that needs the long one,
  // before any check runs.
  platform::SetProjectDirForTesting(Dir()->path());

  // The path is refused without being written, and the send with flags stops before anything is
  // sent.
  EXPECT_FALSE(created);
  EXPECT_STREQ(path, "untouched");
  EXPECT_EQ(result, 0);
  ExpectOnlyMessage("Send PARAM Data", "Some error occurred...");
  EXPECT_TRUE(Received(4).empty());
}

}  // namespace
