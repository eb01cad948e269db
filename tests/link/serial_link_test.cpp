// Serial ports on a real pseudo-terminal whose other side the test plays byte by byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "link/link.h"
#include "project_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The far side of a pseudo-terminal: what a device would be.
class FarEnd {
 public:
  FarEnd() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    char name[128] = {};
    EXPECT_EQ(ptsname_r(master_, name, sizeof name), 0);
    device_ = name;
  }
  ~FarEnd() { hangUp(); }

  const std::string& device() const { return device_; }
  void send(const Bytes& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
  }
  Bytes receive(std::size_t count) const {
    Bytes got(count);
    std::size_t n = 0;
    while (n < count) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      const long r = ::read(master_, got.data() + n, count - n);
      if (r <= 0) break;
      n += static_cast<std::size_t>(r);
    }
    got.resize(n);
    return got;
  }
  void hangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string device_;
};

std::unique_ptr<devlink::Link> Open(const FarEnd& far) {
  auto link = devlink::OpenSerial(far.device());
  EXPECT_NE(link, nullptr);
  return link;
}

TEST(SerialLink, ReadReturnsAsSoonAsTheCountHasArrived) {
  FarEnd far;
  auto link = Open(far);
  far.send({1, 2, 3, 4, 5, 6, 7, 8});
  Bytes got(6);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(link->read(got.data(), 6), 6);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(got, (Bytes{1, 2, 3, 4, 5, 6}));
  // Not a speed check: a read that waited for its time-out before returning would take it all.
  EXPECT_LT(waited, std::chrono::milliseconds(devlink::kLinkTimeoutMs));
  // What was not asked for stays queued; a read for more gets it at the time-out.
  Bytes rest(6, 0);
  EXPECT_EQ(link->read(rest.data(), 6), 2);
  EXPECT_EQ(rest[0], 7);
  EXPECT_EQ(rest[1], 8);
}

TEST(SerialLink, NothingYetIsZeroNotAnError) {
  FarEnd far;
  auto link = Open(far);
  std::uint8_t byte = 0;
  EXPECT_EQ(link->read(&byte, 1), 0);
}

TEST(SerialLink, HangUpIsAnErrorNotSilence) {
  FarEnd far;
  auto link = Open(far);
  far.hangUp();
  std::uint8_t header[6];
  EXPECT_LT(link->read(header, 6), 0);
  EXPECT_LT(link->write(header, 6), 0);
}

std::atomic<bool> alarmRang{false};
void OnAlarm(int) {
  alarmRang = true;
}

TEST(SerialLink, ReadKeepsWaitingThroughASignal) {
  FarEnd far;
  auto link = Open(far);
  struct sigaction action {};
  action.sa_handler = OnAlarm;  // no SA_RESTART: the wait is interrupted with EINTR
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
  alarmRang = false;
  itimerval once{};
  once.it_value.tv_usec = 50 * 1000;
  ASSERT_EQ(setitimer(ITIMER_REAL, &once, nullptr), 0);
  // The bytes come only after the signal has interrupted the read's wait.
  std::thread device([&far] {
    while (!alarmRang) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    far.send({9, 8, 7});
  });
  Bytes got(3);
  const long n = link->read(got.data(), 3);
  device.join();
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_TRUE(alarmRang);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(got, (Bytes{9, 8, 7}));
}

// Times this thread gave up the processor: every wait in poll() or a sleep that blocked.
long WakeUps() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

// A line hands its bytes over one at a time, each at its wire time (a late sender catches up).
void SendAtLinePace(const FarEnd& far, const Bytes& bytes) {
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::this_thread::sleep_until(start + devlink::kSerialByteTime * static_cast<long>(i + 1));
    far.send({bytes[i]});
  }
}

TEST(SerialLink, AReplyAtTheLinesPaceCostsAFewWakeUpsNotOnePerByte) {
  FarEnd far;
  auto link = Open(far);
  Bytes reply(120);
  for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::thread line([&] { SendAtLinePace(far, reply); });
  Bytes got(reply.size());
  const long before = WakeUps();
  const long n = link->read(got.data(), got.size());
  const long wakeUps = WakeUps() - before;
  line.join();
  EXPECT_EQ(n, 120);
  EXPECT_EQ(got, reply);
  // One wake-up for the first byte, one for the wire time of the rest, a few more for bytes
  // that came late: far from the 120 of waking for every byte.
  EXPECT_LT(wakeUps, 20);
}

TEST(SerialLink, WritesEveryByteAndFlushesTheReceiveQueue) {
  FarEnd far;
  auto link = Open(far);
  const Bytes frame = {0xAA, 0xF0, 0x00, 0x01, 0x00, 0x04, 0x05};
  EXPECT_EQ(link->write(frame.data(), frame.size()), 7);
  EXPECT_EQ(far.receive(7), frame);

  far.send({1, 2, 3, 4});
  std::uint8_t first = 0;
  ASSERT_EQ(link->read(&first, 1), 1);  // the bytes are in the queue now
  EXPECT_EQ(link->flushInput(), 0);
  EXPECT_EQ(link->read(&first, 1), 0);
}

TEST(SerialLink, WriteGivesUpWhenTheDeviceTakesNothing) {
  FarEnd far;  // never reads: the terminal's buffers fill up
  auto link = Open(far);
  const Bytes lots(1 << 20, 0x55);
  EXPECT_LT(link->write(lots.data(), lots.size()), 0);
}

TEST(SerialLink, APortInUseIsNeitherOpenedNorListedTwice) {
  FarEnd far;
  EXPECT_TRUE(devlink::ProbeSerial(far.device()));
  {
    auto held = Open(far);
    EXPECT_FALSE(devlink::ProbeSerial(far.device()));
    EXPECT_EQ(devlink::OpenSerial(far.device()), nullptr);
  }
  EXPECT_TRUE(devlink::ProbeSerial(far.device()));
  EXPECT_NE(devlink::OpenSerial(far.device()), nullptr);
}

TEST(SerialLink, ProbeRefusesWhatIsNoTerminal) {
  testing_support::ProjectDir dir;
  const std::string plain = dir.file("plain");
  std::ofstream(plain) << "x";
  EXPECT_FALSE(devlink::ProbeSerial(plain));
  EXPECT_EQ(devlink::OpenSerial(plain), nullptr);
  EXPECT_FALSE(devlink::ProbeSerial(dir.file("missing")));
  EXPECT_FALSE(devlink::ProbeSerial("/dev/null"));  // a character device, but no terminal
}

TEST(SerialDevicePath, FixedMapping) {
  const struct {
    int n;
    const char* device;
  } cases[] = {
      {0, ""},
      {1, "/dev/ttyS0"},
      {32, "/dev/ttyS31"},
      {33, "/dev/ttyUSB0"},
      {64, "/dev/ttyUSB31"},
      {65, "/dev/ttyACM0"},
      {96, "/dev/ttyACM31"},
      {97, ""},
      {255, ""},
      {256, ""},
      {-1, ""},
  };
  testing_support::ProjectDir dir;
  for (const auto& c : cases)
    EXPECT_EQ(devlink::SerialDevicePath(dir.path(), c.n), c.device) << c.n;
}

TEST(SerialDevicePath, TheOwnLinkWins) {
  testing_support::ProjectDir dir;
  dir.linkPort(1, "/dev/null");
  dir.linkPort(200, "/nowhere/at/all");
  EXPECT_EQ(devlink::SerialDevicePath(dir.path(), 1), dir.path() + "/ports/com1");
  // A dangling link still names COM200: it simply has no device.
  EXPECT_EQ(devlink::SerialDevicePath(dir.path(), 200), dir.path() + "/ports/com200");
  EXPECT_FALSE(devlink::ProbeSerial(devlink::SerialDevicePath(dir.path(), 200)));
  EXPECT_EQ(devlink::SerialDevicePath(dir.path(), 2), "/dev/ttyS1");
}

}  // namespace
