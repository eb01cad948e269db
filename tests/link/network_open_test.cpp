// Opening network links: servers that refuse, stay silent or cannot be found give up in time;
// a name is looked up, a raw TCP link carries bytes as they are.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "device/open_link.h"
#include "ser2net_process.h"
#include "sim_process.h"

using testing_support::Ser2netAccepter;
using testing_support::Ser2netProcess;
using testing_support::SimProcess;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// A listening socket on 127.0.0.1 that never accepts. Its backlog of one is filled at once, so
// every further connection attempt goes unanswered: a silent server.
class SilentServer {
 public:
  SilentServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener_, 0), 0);
    EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    port_ = ntohs(address.sin_port);
    filler_ = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~SilentServer() {
    close(filler_);
    close(listener_);
  }
  // Closed: nobody listens on the port any more.
  void stop() {
    close(filler_);
    close(listener_);
    filler_ = listener_ = -1;
  }
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

struct Opened {
  std::unique_ptr<devlink::Link> link;
  std::string why;
  double seconds;
};

Opened Open(const std::string& name) {
  Opened opened;
  bool usb = true;
  const auto start = Clock::now();
  opened.link = device::OpenNamedLink("", name, &usb, nullptr, &opened.why);
  opened.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_FALSE(usb);
  return opened;
}

TEST(NetworkOpen, ARefusedOrSilentServerOrAnUnknownHostGivesUpBeforeThreeSeconds) {
  SilentServer silent;
  const std::string silentLink = "rfc2217://127.0.0.1:" + std::to_string(silent.port());
  SilentServer gone;
  gone.stop();
  for (const std::string& name :
       {silentLink, "tcp://127.0.0.1:" + std::to_string(gone.port()),
        std::string("tcp://no-such-host.invalid:4001"), std::string("tcp://127.0.0.1:0")}) {
    SCOPED_TRACE(name);
    const Opened opened = Open(name);
    EXPECT_EQ(opened.link, nullptr);
    EXPECT_EQ(opened.why, "");  // nothing for the operator beyond "Can't connect..."
    EXPECT_LT(opened.seconds, 3.0);
  }
}

// A name goes through the resolver; the raw link passes every byte value both ways untouched
// (orvane-sim drops what is no frame, so its frame log shows exactly the frames we wrote).
TEST(NetworkOpen, ARawLinkByNameCarriesFramesAsTheyAre) {
  SimProcess sim;
  Ser2netProcess server(sim.ptyPath(), Ser2netAccepter::RawTcp);
  const Opened opened = Open("tcp://localhost:" + std::to_string(server.port()));
  ASSERT_NE(opened.link, nullptr);
  sim.clearReceivedFrames();
  // The version request (command 1), whose reply is the version text.
  const Bytes request{0xAA, 0xF0, 0x00, 0x01, 0x00, 0x04, 0x05};
  ASSERT_EQ(opened.link->write(request.data(), request.size()), 7);
  std::uint8_t reply[7] = {};
  ASSERT_EQ(opened.link->read(reply, 6), 6);
  EXPECT_EQ(Bytes(reply, reply + 4), (Bytes{0xAA, 0xF0, 20, 0x01}));
  EXPECT_EQ(sim.receivedFrames(), std::vector<Bytes>{request});
  // Nothing more comes: the read gives up at the link's time-out with what it has.
  std::uint8_t rest[64];
  EXPECT_EQ(opened.link->read(rest, sizeof rest), 21);
  EXPECT_EQ(opened.link->flushInput(), 0);
  server.kill();
  EXPECT_LT(opened.link->read(rest, 1), 0);  // the server is gone: an error, not silence
}

}  // namespace
