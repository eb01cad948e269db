// Block transfer of the data areas against orvane-sim on a pseudo-terminal, faults included.
#include "app/send_request_par.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/panels.h"
#include "app/settings.h"
#include "app/startup.h"
#include "core/records.h"
#include "link/link.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"
#include "sim_process.h"

using testing_support::ProjectDir;
using testing_support::SimProcess;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kComPort = 7;
// Long enough for a reply at 19200 baud, short enough that a silent controller costs little.
constexpr double kShortReplyWait = 0.3;

std::string ConfigName() {
  char name[256] = "";
  GetConfigName(name, sizeof name);
  return name;
}

// The program started once per executable in a scratch folder; each test gets its own simulator
// behind COM7 and a freshly opened link.
class TransferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new ProjectDir;
    ASSERT_EQ(StartUp(), 0);
    // No poll from the main timer may put a frame on the wire between the steps of a test.
    platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
    SetReplyWaitSecondsForTesting(kShortReplyWait);
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }

  void Open(const std::vector<std::string>& simArgs = {}) {
    sim = std::make_unique<SimProcess>(simArgs);
    dir->linkPort(kComPort, sim->ptyPath());
    InitData.comPort = kComPort;
    InitPortList();
    OpenCommPort();
    ASSERT_TRUE(fCommOpen);
    ASSERT_FALSE(fUsbLink);
    InitParData();
    UpdateCheckSums();
    sim->clearReceivedFrames();
  }

  void TearDown() override {
    CloseCommPort();
    sim.reset();
  }

  // The frames of one command, in order.
  std::vector<Bytes> FramesOf(std::uint8_t command) {
    std::vector<Bytes> found;
    for (const Bytes& f : sim->receivedFrames()) {
      if (f.size() >= 7 && f[3] == command) found.push_back(f);
    }
    return found;
  }

  static Bytes DataOf(const Bytes& frame) { return Bytes(frame.begin() + 6, frame.end() - 1); }

  static inline ProjectDir* dir = nullptr;
  std::unique_ptr<SimProcess> sim;
};

TEST_F(TransferTest, ParamWriteGoesOutInEightBlocksAndReadsBack) {
  Open();
  ShowConfigName("unitA");
  ASSERT_TRUE(SendPar(AREA_PARAM));

  const std::vector<Bytes> frames = sim->receivedFrames();
  ASSERT_EQ(frames.size(), 9u);
  EXPECT_EQ(frames[0], (Bytes{0xAA, 0xF0, 0x04, 0x04, 0x00, 0x04, 0x03, 0xF0, 0x00, 0x01, 0x00}));
  Bytes image;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i][3], 0x05) << "frame " << i;
    EXPECT_EQ(frames[i][2], i < 8 ? 128 : 112) << "frame " << i;
    const Bytes data = DataOf(frames[i]);
    image.insert(image.end(), data.begin(), data.end());
  }
  ASSERT_EQ(image.size(), 1008u);
  // NUMvDriverOn 144; NUMsumIacMax 5000 high byte first; TABvOutReg[0] 1760 = 06 E0.
  EXPECT_EQ(image[2], 144);
  EXPECT_EQ(image[24], 0x13);
  EXPECT_EQ(image[25], 0x88);
  EXPECT_EQ(image[134], 0x06);
  EXPECT_EQ(image[135], 0xE0);
  EXPECT_EQ(std::memcmp(image.data() + 972, "unitA", 6), 0);

  // What the controller keeps comes back as the same record.
  Bytes sent(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  std::memset(ParamRecord, 0, PARAM_RECORD_SIZE);
  ShowConfigName("other");
  ASSERT_TRUE(RequestPar(AREA_PARAM, false));
  EXPECT_EQ(Bytes(ParamRecord, ParamRecord + PARAM_RECORD_SIZE), sent);
  EXPECT_EQ(ConfigName(), "unitA");
  const std::vector<Bytes> reads = FramesOf(0x08);
  ASSERT_EQ(reads.size(), 8u);
  EXPECT_EQ(DataOf(reads[7]), (Bytes{0x03, 0x80, 0x00, 0x01, 0x70}));  // offset 896, 112 bytes
}

TEST_F(TransferTest, AcknowledgedLowerOffsetResendsFromThere) {
  Open({"--fault", "rewind:256:384"});
  ASSERT_TRUE(SendPar(AREA_PARAM));
  const std::vector<Bytes> blocks = FramesOf(0x05);
  // 0, 128, 256 (acknowledged as 256), then 256 .. 1007 again: 128 x 5 and 112.
  ASSERT_EQ(blocks.size(), 9u);
  EXPECT_EQ(blocks[3], blocks[2]);
  EXPECT_EQ(blocks[8][2], 112);
}

TEST_F(TransferTest, BadAcknowledgementsFailTheWrite) {
  struct Case {
    const char* fault;
    std::size_t blocksSent;
  };
  // rewind-always: 16 rewinds are allowed, the 17th gives up.
  for (const Case& c : {Case{"jump", 1}, Case{"short-ack", 1}, Case{"rewind-always", 17}}) {
    SCOPED_TRACE(c.fault);
    Open({"--fault", c.fault});
    EXPECT_FALSE(SendPar(AREA_PARAM));
    EXPECT_EQ(FramesOf(0x05).size(), c.blocksSent);
    TearDown();
  }
}

// The link's read time-out, and the short reply wait with it, at 0.4 of the program's for a test
// whose point is a reply that comes late or never: what a failure costs is mostly these waits,
// and the simulator's delays are scaled alike, so every wait keeps its ratio to the others.
class ShortLinkTimeout {
 public:
  static constexpr int kTimeoutMs = 200;
  static constexpr double kReplyWait = kShortReplyWait * 0.4;
  ShortLinkTimeout() {
    devlink::SetLinkTimeoutMsForTesting(kTimeoutMs);
    SetReplyWaitSecondsForTesting(kReplyWait);
  }
  ~ShortLinkTimeout() {
    devlink::SetLinkTimeoutMsForTesting(devlink::kLinkTimeoutMs);
    SetReplyWaitSecondsForTesting(kShortReplyWait);
  }
  ShortLinkTimeout(const ShortLinkTimeout&) = delete;
  ShortLinkTimeout& operator=(const ShortLinkTimeout&) = delete;
};

TEST_F(TransferTest, SilentControllerFailsTheWrite) {
  const ShortLinkTimeout shortTimeout;
  Open({"--fault", "silence"});
  EXPECT_FALSE(SendPar(AREA_PARAM));
  EXPECT_EQ(FramesOf(0x05).size(), 0u);
  TearDown();

  Open({"--fault", "silence-after-block:3"});
  EXPECT_FALSE(SendPar(AREA_PARAM));
  EXPECT_LE(FramesOf(0x05).size(), 3u);
}

// A reply later than the link's read time-out is still taken by a write, which asks again until
// its reply wait is over; a read does not wait beyond one time-out. The delay of 280 ms is 1.4
// time-outs, as 700 ms is of the program's 0.5 s; a write that succeeds gets the late reply as
// soon as it comes, so its reply wait stays a generous bound.
TEST_F(TransferTest, LateReplyIsWaitedForByWritesOnly) {
  const ShortLinkTimeout shortTimeout;
  constexpr double kLongReplyWait = 2.0;
  struct Case {
    const char* fault;
    double replyWait;
    bool sent;
  };
  for (const Case& c : {Case{"slow@4:280", kLongReplyWait, true},
                        Case{"slow@4:280", ShortLinkTimeout::kReplyWait, false},
                        Case{"slow@5:280:1", kLongReplyWait, true}}) {
    SCOPED_TRACE(std::string(c.fault) + " wait " + std::to_string(c.replyWait));
    Open({"--fault", c.fault});
    SetReplyWaitSecondsForTesting(c.replyWait);
    EXPECT_EQ(SendPar(AREA_PARAM), c.sent);
    SetReplyWaitSecondsForTesting(ShortLinkTimeout::kReplyWait);
    TearDown();
  }
  Open({"--fault", "slow@8:280:1"});
  EXPECT_FALSE(RequestPar(AREA_CALIB, false));
  EXPECT_EQ(FramesOf(0x08).size(), 1u);
}

TEST_F(TransferTest, CalibReadIsOneRequestAndKeepsTheRecordOnBadChecksum) {
  Open();
  CalibRecord[0] = 0x12;
  CalibRecord[22] = 0x34;
  UpdateCheckSums();
  ASSERT_TRUE(SendPar(AREA_CALIB));
  const Bytes sent(CalibRecord, CalibRecord + CALIB_RECORD_SIZE);
  std::memset(CalibRecord, 0, CALIB_RECORD_SIZE);
  sim->clearReceivedFrames();

  ASSERT_TRUE(RequestPar(AREA_CALIB, false));
  EXPECT_EQ(Bytes(CalibRecord, CalibRecord + CALIB_RECORD_SIZE), sent);
  const std::vector<Bytes> frames = sim->receivedFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0],
            (Bytes{0xAA, 0xF0, 0x05, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x40, 0x53}));

  // Into the backup copy, the record stays.
  std::memset(bakCalib, 0, CALIB_RECORD_SIZE);
  CalibRecord[5] = 1;
  ASSERT_TRUE(RequestPar(AREA_CALIB, true));
  EXPECT_EQ(Bytes(bakCalib, bakCalib + CALIB_RECORD_SIZE), sent);
  EXPECT_EQ(CalibRecord[5], 1);
  TearDown();

  Open({"--fault", "damaged-area:2"});
  const Bytes before(CalibRecord, CalibRecord + CALIB_RECORD_SIZE);
  EXPECT_FALSE(RequestPar(AREA_CALIB, false));
  EXPECT_EQ(Bytes(CalibRecord, CalibRecord + CALIB_RECORD_SIZE), before);
}

TEST_F(TransferTest, ShortReadReplyFailsWithoutRetryAndUnknownAreaSendsNothing) {
  Open({"--fault", "wrong-read-length"});
  const Bytes before(CalibRecord, CalibRecord + CALIB_RECORD_SIZE);
  EXPECT_FALSE(RequestPar(AREA_CALIB, false));
  EXPECT_EQ(sim->receivedFrames().size(), 1u);
  EXPECT_EQ(Bytes(CalibRecord, CalibRecord + CALIB_RECORD_SIZE), before);

  sim->clearReceivedFrames();
  EXPECT_FALSE(RequestPar(5, false));
  EXPECT_FALSE(RequestPar(0, false));
  EXPECT_TRUE(sim->receivedFrames().empty());
}

TEST_F(TransferTest, ConfigurationNameTravelsCutAndShowsOnlyOnARecordRead) {
  Open();
  const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  ShowConfigName(forty.c_str());
  ASSERT_TRUE(SendPar(AREA_PARAM));
  const Bytes last = DataOf(FramesOf(0x05).back());  // image bytes 896 .. 1007
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.data() + 76)), forty.substr(0, 31));

  // A read into the backup copy leaves the name on the main panel alone.
  ShowConfigName("shown");
  ASSERT_TRUE(RequestPar(AREA_PARAM, true));
  EXPECT_EQ(ConfigName(), "shown");
  EXPECT_EQ(std::memcmp(bakParam, ParamRecord, PARAM_RECORD_SIZE), 0);

  ASSERT_TRUE(RequestPar(AREA_PARAM, false));
  EXPECT_EQ(ConfigName(), forty.substr(0, 31));

  // A failed read leaves it too.
  TearDown();
  Open({"--fault", "damaged-area:PARAM"});
  ShowConfigName("kept");
  EXPECT_FALSE(RequestPar(AREA_PARAM, false));
  EXPECT_EQ(ConfigName(), "kept");
}

}  // namespace
