// orvane-sim on its own, through a real pseudo-terminal: the bytes it answers, written out here
// literally, so that the tool and the simulator cannot share a protocol mistake.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim_process.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::SimProcess;

constexpr int kReplyWaitMs = 2000;  // a reply comes at once; this only bounds a failure
constexpr int kQuietMs = 200;       // how long "no reply" is watched for

// The test's end of the cable: the simulator's slave side in raw mode.
class Wire {
 public:
  explicit Wire(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {
    termios mode{};
    if (fd_ >= 0 && tcgetattr(fd_, &mode) == 0) {
      cfmakeraw(&mode);
      tcsetattr(fd_, TCSANOW, &mode);
    }
  }
  ~Wire() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  // Sends `request` and collects what comes back: `expected` bytes, or what arrived until the
  // line went quiet.
  Bytes Exchange(const Bytes& request, std::size_t expected) {
    tcflush(fd_, TCIFLUSH);
    if (write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
      return {};
    }
    Bytes got;
    while (got.size() < expected || expected == 0) {
      pollfd in{fd_, POLLIN, 0};
      if (poll(&in, 1, got.empty() && expected > 0 ? kReplyWaitMs : kQuietMs) <= 0) break;
      std::uint8_t chunk[512];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) break;
      got.insert(got.end(), chunk, chunk + n);
    }
    return got;
  }
  // For replies of a known size that a fault may cut or extend: reads until the line is quiet.
  Bytes ExchangeAll(const Bytes& request) { return Exchange(request, 0); }

 private:
  int fd_;
};

// A request frame, built here independently of the tool: AA F0 N cmd 00 04 data sum.
Bytes Request(std::uint8_t command, const Bytes& data) {
  Bytes frame = {0xAA, 0xF0, static_cast<std::uint8_t>(data.size()), command, 0x00, 0x04};
  frame.insert(frame.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (std::size_t i = 2; i < frame.size(); ++i) sum += frame[i];
  frame.push_back(static_cast<std::uint8_t>(sum));
  return frame;
}

Bytes DataOf(const Bytes& reply) {
  return reply.size() < 7 ? Bytes{} : Bytes(reply.begin() + 6, reply.end() - 1);
}

class SimTest : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& args) {
    sim = std::make_unique<SimProcess>(args);
    wire = std::make_unique<Wire>(sim->ptyPath());
    ASSERT_TRUE(wire->ok());
  }
  void TearDown() override {
    wire.reset();
    sim.reset();
  }
  // Writes a whole PARAM image with command 4 and 5 blocks; returns the acknowledgements.
  std::vector<Bytes> WriteParam(const Bytes& image) {
    std::vector<Bytes> acks;
    EXPECT_EQ(wire->Exchange({0xAA, 0xF0, 0x04, 0x04, 0x00, 0x04, 0x03, 0xF0, 0x00, 0x01, 0x00}, 7),
              (Bytes{0xAA, 0xF0, 0x00, 0x04, 0x00, 0x04, 0x08}));
    for (std::size_t at = 0; at < image.size(); at += 128) {
      const std::size_t n = std::min<std::size_t>(128, image.size() - at);
      acks.push_back(
          DataOf(wire->Exchange(Request(5, Bytes(image.begin() + at, image.begin() + at + n)), 9)));
    }
    return acks;
  }
  Bytes ReadParam() {
    Bytes image;
    for (unsigned at = 0; at < 1008; at += 128) {
      const auto n = static_cast<std::uint8_t>(std::min(128u, 1008 - at));
      const Bytes reply = wire->Exchange(Request(8, {static_cast<std::uint8_t>(at >> 8),
                                                     static_cast<std::uint8_t>(at), 0x00, 0x01, n}),
                                         n + 7u);
      const Bytes data = DataOf(reply);
      image.insert(image.end(), data.begin(), data.end());
    }
    return image;
  }

  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<Wire> wire;
};

// A PARAM image of recognisable bytes, named "BENCH-42", with a right (or wrong) image checksum.
Bytes ParamImage(bool goodChecksum) {
  Bytes image(1008, 0);
  for (std::size_t i = 0; i < 972; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const std::string name = "BENCH-42";
  std::copy(name.begin(), name.end(), image.begin() + 972);
  unsigned sum = 0;
  for (std::size_t i = 1; i < 972; ++i) sum += image[i];
  image[1006] = static_cast<std::uint8_t>(0xFF - (sum & 0xFF) + (goodChecksum ? 0 : 1));
  return image;
}

TEST_F(SimTest, AnswersVersionInfoAndDataNameWithExactBytes) {
  Start({"--version-text", "SIM 1", "--serial", "7:4660", "--data-name", "UNIT 7"});
  EXPECT_EQ(wire->Exchange({0xAA, 0xF0, 0x00, 0x01, 0x00, 0x04, 0x05}, 12),
            (Bytes{0xAA, 0xF0, 0x05, 0x01, 0x00, 0x04, 'S', 'I', 'M', ' ', '1', 0x44}));
  // Code 4, revision "12", IO 'b', parameter 'c', then the INFO area's product fields and the
  // serial 7:4660 high byte first.
  EXPECT_EQ(wire->Exchange({0xAA, 0xF0, 0x00, 0x0B, 0x00, 0x04, 0x0F}, 25),
            (Bytes{0xAA, 0xF0, 0x12, 0x0B, 0x00, 0x04, 0x00, 0x04, '1',  '2',  'b',  'c', 0x10,
                   0x72, 0x03, 'A',  '1',  0x0F, 0x06, 0x17, 0x00, 0x07, 0x12, 0x34, 0xBD}));
  EXPECT_EQ(wire->Exchange({0xAA, 0xF0, 0x01, 0x0E, 0x00, 0x04, 0x00, 0x13}, 13),
            (Bytes{0xAA, 0xF0, 0x06, 0x0E, 0x00, 0x04, 'U', 'N', 'I', 'T', ' ', '7', 0xAF}));
  // Command 10 is answered without data.
  EXPECT_EQ(wire->Exchange({0xAA, 0xF0, 0x02, 0x0A, 0x00, 0x04, 0x00, 0x01, 0x11}, 7),
            (Bytes{0xAA, 0xF0, 0x00, 0x0A, 0x00, 0x04, 0x0E}));

  const std::vector<Bytes> frames = sim->receivedFrames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1], (Bytes{0xAA, 0xF0, 0x00, 0x0B, 0x00, 0x04, 0x0F}));
  sim->clearReceivedFrames();
  EXPECT_TRUE(sim->receivedFrames().empty());
}

TEST_F(SimTest, DropsFramesThatDoNotCheckAndFindsTheNextStart) {
  Start({"--version-text", "V"});
  // Wrong checksum: no reply, not logged.
  EXPECT_TRUE(wire->ExchangeAll({0xAA, 0xF0, 0x00, 0x01, 0x00, 0x04, 0x06}).empty());
  // Noise, a stray start byte and a damaged start before a good frame.
  EXPECT_EQ(wire->Exchange({0x00, 0xAA, 0x13, 0xAA, 0xAA, 0xF0, 0x00, 0x01, 0x00, 0x04, 0x05}, 8),
            (Bytes{0xAA, 0xF0, 0x01, 0x01, 0x00, 0x04, 'V', 0x5C}));
  // A length byte above 128 is no frame either.
  EXPECT_TRUE(wire->ExchangeAll({0xAA, 0xF0, 0x81, 0x01, 0x00, 0x04, 0x86}).empty());
  EXPECT_EQ(sim->receivedFrames(),
            (std::vector<Bytes>{{0xAA, 0xF0, 0x00, 0x01, 0x00, 0x04, 0x05}}));
}

// Each reply is read to its known length; the line is watched until quiet only where the fault
// is about where the reply ends (nothing at all, a cut reply, bytes after it).
TEST_F(SimTest, ReplyFaultsChangeTheReplyAsNamed) {
  struct Case {
    const char* fault;
    Bytes reply;
    bool endIsThePoint;
  };
  const Case cases[] = {
      {"none", {0xAA, 0xF0, 0x01, 0x01, 0x00, 0x04, 'V', 0x5C}, false},
      {"silence", {}, true},
      {"half-header", {0xAA, 0xF0, 0x01}, true},
      {"header-only", {0xAA, 0xF0, 0x01, 0x01, 0x00, 0x04}, true},
      {"bad-start", {0xAA, 0xF1, 0x01, 0x01, 0x00, 0x04, 'V', 0x5C}, false},
      {"wrong-command", {0xAA, 0xF0, 0x01, 0x02, 0x00, 0x04, 'V', 0x5D}, false},
      {"wrong-code", {0xAA, 0xF0, 0x01, 0x01, 0x00, 0x05, 'V', 0x5D}, false},
      {"bad-checksum", {0xAA, 0xF0, 0x01, 0x01, 0x00, 0x04, 'V', 0x5D}, false},
      {"too-long", {0xAA, 0xF0, 0x02, 0x01, 0x00, 0x04, 'V', 0x00, 0x5D}, true},
      {"unasked",
       {0xAA, 0xF0, 0x00, 0x0A, 0x00, 0x04, 0x0E, 0xAA, 0xF0, 0x01, 0x01, 0x00, 0x04, 'V', 0x5C},
       false},
      {"unasked-after",
       {0xAA, 0xF0, 0x01, 0x01, 0x00, 0x04, 'V', 0x5C, 0xAA, 0xF0, 0x00, 0x0A, 0x00, 0x04, 0x0E},
       true},
      {"silence@3", {0xAA, 0xF0, 0x01, 0x01, 0x00, 0x04, 'V', 0x5C}, false},
  };
  const Bytes askVersion = {0xAA, 0xF0, 0x00, 0x01, 0x00, 0x04, 0x05};
  constexpr std::size_t kVersionReplySize = 8;
  Start({"--version-text", "V"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_EQ(sim->command(std::string("fault ") + c.fault), "ok");
    EXPECT_EQ(c.endIsThePoint ? wire->ExchangeAll(askVersion)
                              : wire->Exchange(askVersion, c.reply.size()),
              c.reply);
  }
  // A counted fault spends itself; the firmware code follows the control line.
  ASSERT_EQ(sim->command("fault bad-checksum:1"), "ok");
  EXPECT_EQ(wire->Exchange(askVersion, kVersionReplySize).back(), 0x5D);
  EXPECT_EQ(wire->Exchange(askVersion, kVersionReplySize).back(), 0x5C);
  ASSERT_EQ(sim->command("firmware-code 5"), "ok");
  EXPECT_EQ(wire->Exchange(askVersion, kVersionReplySize),
            (Bytes{0xAA, 0xF0, 0x01, 0x01, 0x00, 0x05, 'V', 0x5D}));
  EXPECT_EQ(sim->command("fault sideways"), "error unknown fault sideways");
  EXPECT_EQ(sim->command("fault rewind:384:256"), "error bad arguments in fault rewind:384:256");
}

TEST_F(SimTest, ParamWrittenIsReadBackAndKeptInTheAreasFile) {
  const std::string areas = "/tmp/orvane-sim-test-areas-" + std::to_string(getpid()) + ".bin";
  unlink(areas.c_str());
  Start({"--areas", areas});
  const Bytes image = ParamImage(true);
  const std::vector<Bytes> acks = WriteParam(image);
  const std::vector<Bytes> expected = {{0x00, 0x80}, {0x01, 0x00}, {0x01, 0x80}, {0x02, 0x00},
                                       {0x02, 0x80}, {0x03, 0x00}, {0x03, 0x80}, {0x03, 0xF0}};
  EXPECT_EQ(acks, expected);
  EXPECT_EQ(ReadParam(), image);
  EXPECT_EQ(DataOf(wire->Exchange({0xAA, 0xF0, 0x01, 0x0E, 0x00, 0x04, 0x00, 0x13}, 15)),
            (Bytes{'B', 'E', 'N', 'C', 'H', '-', '4', '2'}));

  // A new run with the same file holds the same area.
  TearDown();
  Start({"--areas", areas});
  EXPECT_EQ(ReadParam(), image);

  // An image whose checksum is wrong is asked for again from 0 and not kept.
  const std::vector<Bytes> refused = WriteParam(ParamImage(false));
  EXPECT_EQ(refused.back(), (Bytes{0x00, 0x00}));
  EXPECT_EQ(ReadParam(), image);
  TearDown();
  unlink(areas.c_str());
}

TEST_F(SimTest, WriteFaultsShowInTheFirstAcknowledgement) {
  struct Case {
    const char* fault;
    Bytes firstReply;
  };
  const Case cases[] = {
      {"none", {0xAA, 0xF0, 0x02, 0x05, 0x00, 0x04, 0x00, 0x80, 0x8B}},
      {"jump", {0xAA, 0xF0, 0x02, 0x05, 0x00, 0x04, 0x00, 0x81, 0x8C}},
      {"short-ack", {0xAA, 0xF0, 0x01, 0x05, 0x00, 0x04, 0x80, 0x8A}},
      {"rewind:0:128", {0xAA, 0xF0, 0x02, 0x05, 0x00, 0x04, 0x00, 0x00, 0x0B}},
      {"rewind-always", {0xAA, 0xF0, 0x02, 0x05, 0x00, 0x04, 0x00, 0x00, 0x0B}},
      {"silence-after-block:1", {}},
  };
  Start({});
  const Bytes block = Request(5, Bytes(128, 0x11));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_EQ(sim->command(std::string("fault ") + c.fault), "ok");
    ASSERT_EQ(wire->Exchange({0xAA, 0xF0, 0x04, 0x04, 0x00, 0x04, 0x03, 0xF0, 0x00, 0x01, 0x00}, 7)
                  .size(),
              7u);
    EXPECT_EQ(wire->ExchangeAll(block), c.firstReply);
  }
  // The one-shot rewind has fired: the same block again is taken.
  ASSERT_EQ(sim->command("fault rewind:0:128"), "ok");
  wire->Exchange({0xAA, 0xF0, 0x04, 0x04, 0x00, 0x04, 0x03, 0xF0, 0x00, 0x01, 0x00}, 7);
  EXPECT_EQ(DataOf(wire->Exchange(block, 9)), (Bytes{0x00, 0x00}));
  EXPECT_EQ(DataOf(wire->Exchange(block, 9)), (Bytes{0x00, 0x80}));
}

TEST_F(SimTest, ReadFaultsSpoilTheChecksumOrTheLength) {
  Start({"--fault", "damaged-area:CALIB"});
  const Bytes calibRead = {0xAA, 0xF0, 0x05, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x40, 0x53};
  const Bytes damaged = DataOf(wire->Exchange(calibRead, 71));
  ASSERT_EQ(damaged.size(), 64u);
  ASSERT_EQ(sim->command("fault none"), "ok");
  const Bytes good = DataOf(wire->Exchange(calibRead, 71));
  ASSERT_EQ(good.size(), 64u);
  unsigned sum = 0;
  for (std::size_t i = 1; i < 60; ++i) sum += good[i];
  EXPECT_EQ(good[62], static_cast<std::uint8_t>(0xFF - (sum & 0xFF)));
  EXPECT_NE(damaged[62], good[62]);
  EXPECT_EQ(Bytes(damaged.begin(), damaged.begin() + 62), Bytes(good.begin(), good.begin() + 62));

  ASSERT_EQ(sim->command("fault wrong-read-length"), "ok");
  const Bytes shortReply = wire->ExchangeAll(calibRead);
  ASSERT_EQ(shortReply.size(), 70u);
  EXPECT_EQ(shortReply[2], 63);
}

// The live record: 16-bit fields high byte first, the switches of the ping acting on the model,
// one error-list entry per record, and the forced requests.
TEST_F(SimTest, LiveRecordFollowsSwitchesAndForcedRequests) {
  Start({});
  ASSERT_EQ(sim->command("set generation 0"), "ok");
  ASSERT_EQ(sim->command("set errors 7:3:1234:5,12:1:1400:30"), "ok");
  // Generation start on, 60 Hz, levels 2 and 1.
  const Bytes ping = wire->Exchange(Request(3, {1, 0, 0, 1, 0, 2, 1}), 127);
  ASSERT_EQ(ping.size(), 127u);
  EXPECT_EQ(ping[2], 120);
  EXPECT_EQ(sim->command("get live-command"), "ok 1 0 0 1 0 2 1");

  const Bytes live1 = DataOf(wire->Exchange(Request(6, {0, 0, 0}), 127));
  ASSERT_EQ(live1.size(), 120u);
  const auto word = [](const Bytes& d, std::size_t at) { return d[at] << 8 | d[at + 1]; };
  EXPECT_NEAR(word(live1, 0), 2300, 20);    // vAc, 0.1 V
  EXPECT_NEAR(word(live1, 4), 600, 5);      // freq follows the 60 Hz switch
  EXPECT_NEAR(word(live1, 12), 4000, 40);   // vDcBus
  EXPECT_EQ(live1[37], 2);                  // lvlVout
  EXPECT_EQ(live1[36], 1);                  // lvlIload
  EXPECT_EQ(word(live1, 54) & 0x11, 0x01);  // generating, start no longer enabled
  EXPECT_EQ(live1[50], 0x20);
  EXPECT_EQ(word(live1, 46), 7);
  EXPECT_EQ(word(live1, 48), 1234);
  EXPECT_EQ(live1[51], 3);
  EXPECT_EQ(live1[52], 5);
  const Bytes live2 = DataOf(wire->Exchange(Request(6, {0, 0, 0}), 127));
  ASSERT_EQ(live2.size(), 120u);
  EXPECT_EQ(live2[50], 0x21);
  EXPECT_EQ(word(live2, 46), 12);

  // Stop, then a system reset; then the error-list reset empties the list.
  wire->Exchange(Request(3, {1, 1, 0, 0, 0, 2, 0}), 127);
  ASSERT_EQ(sim->command("set alarm 0x0300"), "ok");
  EXPECT_EQ(word(DataOf(wire->Exchange(Request(6, {0, 0, 0}), 127)), 56), 0x0300);
  const Bytes reset = DataOf(wire->Exchange(Request(6, {1, 0, 10}), 127));
  ASSERT_EQ(reset.size(), 120u);
  EXPECT_EQ(word(reset, 56), 0);
  EXPECT_EQ(word(reset, 54) & 0x11, 0x10);  // stopped, start enabled
  EXPECT_EQ(word(reset, 0), 0);
  EXPECT_EQ(sim->command("get forced"), "ok 1 10");
  EXPECT_EQ(DataOf(wire->Exchange(Request(6, {1, 0, 2}), 127))[50], 0x00);

  ASSERT_EQ(sim->command("form 62"), "ok");
  EXPECT_EQ(wire->Exchange(Request(6, {0, 0, 0}), 69).size(), 69u);
  EXPECT_EQ(wire->ExchangeAll(Request(3, {0, 0, 0, 0, 0, 2, 0})).size(), 69u);
}

TEST(SimLink, PlacesTheLinkAndRemovesItAtTheEnd) {
  const std::string link = "/tmp/orvane-sim-test-link-" + std::to_string(getpid());
  unlink(link.c_str());
  ASSERT_EQ(symlink("/nonexistent", link.c_str()), 0);  // an old link is replaced
  {
    SimProcess sim({"--link", link});
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(sim.ptyPath(), target);
    // The tool closes and opens the port again: the simulator still answers.
    { Wire first(link); }
    Wire again(link);
    EXPECT_EQ(again.Exchange({0xAA, 0xF0, 0x00, 0x0B, 0x00, 0x04, 0x0F}, 25).size(), 25u);
  }
  char target[256];
  EXPECT_LT(readlink(link.c_str(), target, sizeof target), 0);
}

}  // namespace
