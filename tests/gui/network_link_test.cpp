// Network links as the operator uses them: typed into the port ring, then connect, read, send,
// live monitor and supervision, through a real ser2net whose device is orvane-sim's
// pseudo-terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/auto_reconnect.h"
#include "app/connection.h"
#include "app/live_poll.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/send_request_par.h"
#include "app/settings.h"
#include "param_gui_env.h"
#include "port_choice.h"
#include "recording_popups.h"
#include "ser2net_process.h"
#include "sim_process.h"

using namespace param_env;
using testing_support::Popup;
using testing_support::RecordingPopups;
using testing_support::Ser2netAccepter;
using testing_support::Ser2netProcess;
using testing_support::SimProcess;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kLocalPort = 7;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string FileText(const std::string& path) {
  const Bytes bytes = FileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

std::string SelectedLabel() {
  int index = -1;
  char label[320] = "";
  platform::GetCtrlIndex(hMainPanel, MainCtl::RINGport, &index);
  platform::GetLabelFromIndex(hMainPanel, MainCtl::RINGport, index, label, sizeof label);
  return label;
}

class NetworkLinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartOnce();
    SetReplyWaitSecondsForTesting(1.0);
  }
  static void TearDownTestSuite() { FinishOnce(); }

  void SetUp() override {
    ResetRecords();
    std::filesystem::remove_all(Dir()->file("dati"));
    std::filesystem::create_directory(Dir()->file("dati"));
    userSettings = {};
    // A local link chosen before: velkaris.ini names COM7.
    ASSERT_TRUE(testing_support::ChoosePort(*Dir(), kLocalPort, sim.ptyPath()));
    SetComPort(hMainPanel, MainCtl::RINGport, platform::EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_EQ(FileBytes(Dir()->file("velkaris.ini")).at(0), kLocalPort);
  }
  void TearDown() override {
    if (fCommOpen) CloseCommPort();
    userSettings = {};
    WriteUserSettings();
  }

  // The operator picks "Network link..." in the ring and types `typed`.
  void TypeNetworkLink(const std::string& typed) {
    popups.answerPrompt(typed);
    ASSERT_EQ(platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, kNetworkPromptValue), 0);
    SetComPort(hMainPanel, MainCtl::RINGport, platform::EVENT_COMMIT, nullptr, 0, 0);
  }
  void PressLinkButton() {
    CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  }
  static void Tick() {
    MainTimer(hMainPanel, MainCtl::TIMglobal, platform::EVENT_TIMER_TICK, nullptr, 0, 0);
  }
  std::vector<Bytes> FramesOf(std::uint8_t command) {
    std::vector<Bytes> found;
    for (const Bytes& f : sim.receivedFrames())
      if (f.size() >= 7 && f[3] == command) found.push_back(f);
    return found;
  }

  SimProcess sim;
  RecordingPopups popups;
};

TEST_F(NetworkLinkTest, ATypedLinkJoinsTheRingIsRememberedAndLeavesVelkarisIniLocal) {
  Ser2netProcess server(sim.ptyPath(), Ser2netAccepter::Rfc2217);
  TypeNetworkLink("  " + server.linkName() + " ");
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].kind, Popup::Prompt);
  EXPECT_EQ(popups.seen()[0].title, "Network link");
  EXPECT_EQ(SelectedLabel(), server.linkName());
  EXPECT_EQ(FileText(Dir()->file("orvane-user.ini")),
            "autoReconnect=0\nnetworkLink=" + server.linkName() +
                "\nchosenNetworkLink=" + server.linkName() + "\n");

  PressLinkButton();
  ASSERT_TRUE(fCommOpen);
  EXPECT_FALSE(fUsbLink);
  char version[256] = "";
  platform::GetCtrlVal(hMainPanel, MainCtl::TMversion, version, sizeof version);
  EXPECT_STREQ(version, "ORVANE 0004 c rev 12");
  CloseCommPort();

  // velkaris.ini still names the local link, at exit too; the next start selects the network
  // link again from orvane-user.ini.
  WriteInitFile();
  EXPECT_EQ(FileBytes(Dir()->file("velkaris.ini")).at(0), kLocalPort);
  EXPECT_EQ(FileBytes(Dir()->file("velkaris.ini")).at(1), 0);
  ReadUserSettings();
  InitPortList();
  EXPECT_EQ(SelectedLabel(), server.linkName());

  // Choosing the local link again forgets the network choice but keeps the link in the ring.
  ASSERT_EQ(platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, kLocalPort), 0);
  SetComPort(hMainPanel, MainCtl::RINGport, platform::EVENT_COMMIT, nullptr, 0, 0);
  EXPECT_EQ(FileText(Dir()->file("orvane-user.ini")),
            "autoReconnect=0\nnetworkLink=" + server.linkName() + "\n");
  InitPortList();
  EXPECT_EQ(SelectedLabel(), "COM7");
}

TEST_F(NetworkLinkTest, AnAddressThatIsNoLinkIsRefusedAndACancelChangesNothing) {
  TypeNetworkLink("site-7:3001");
  ASSERT_EQ(popups.seen().size(), 2u);
  EXPECT_EQ(popups.seen()[1].title, "Network link");
  EXPECT_EQ(popups.seen()[1].text,
            "Not a network link: site-7:3001\nWrite rfc2217://HOST:PORT or tcp://HOST:PORT.");
  EXPECT_EQ(SelectedLabel(), "COM7");
  popups.clear();
  ASSERT_EQ(platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, kNetworkPromptValue), 0);
  SetComPort(hMainPanel, MainCtl::RINGport, platform::EVENT_COMMIT, nullptr, 0, 0);  // cancelled
  EXPECT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(SelectedLabel(), "COM7");
  EXPECT_TRUE(userSettings.networkLinks.empty());
}

// Read, send and the live monitor, as on a local port; the frames reach the controller as sent.
TEST_F(NetworkLinkTest, ReadSendAndLiveMonitorWorkAsOnALocalPort) {
  Ser2netProcess server(sim.ptyPath(), Ser2netAccepter::Rfc2217);
  TypeNetworkLink(server.linkName());
  PressLinkButton();
  ASSERT_TRUE(fCommOpen);

  ASSERT_EQ(DoReadParam(), 1);
  char name[64] = "";
  GetConfigName(name, sizeof name);
  EXPECT_STREQ(name, "FACTORY");
  // A byte 0xFF of the area travels doubled on the wire and arrives single.
  ParamRecord[0] = 0xFF;
  ASSERT_TRUE(ScatterAllPanels());
  sim.clearReceivedFrames();
  ASSERT_EQ(DoSendParam(), 1);
  const Bytes sent(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);  // as the send gathered it
  ASSERT_EQ(sent[0], 0xFF);
  const std::vector<Bytes> blocks = FramesOf(5);
  ASSERT_EQ(blocks.size(), 8u);
  EXPECT_EQ(Bytes(blocks[0].begin() + 6, blocks[0].begin() + 10),
            (Bytes{0xFF, sent[1], sent[2], sent[3]}));
  std::memset(ParamRecord, 0, PARAM_RECORD_SIZE);
  ASSERT_TRUE(RequestPar(AREA_PARAM, false));
  EXPECT_EQ(Bytes(ParamRecord, ParamRecord + PARAM_RECORD_SIZE), sent);

  ASSERT_EQ(sim.command("set part-hours 4321").rfind("ok", 0), 0u);
  Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
  sim.clearReceivedFrames();
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_TRUE(fCommOpen);
  EXPECT_GE(FramesOf(6).size(), 1u);
  double hours = 0;
  platform::GetCtrlVal(hLivePanel, LiveCtl::NUMpartHours, &hours);
  EXPECT_EQ(hours, 4321.0);
  hCurrPanel = hParamPanel;
}

// The server goes away in the middle of a send with bypass flags: the send fails, the unit's
// backup stays, and the supervision closes the link on the fifth failed tick.
TEST_F(NetworkLinkTest, AServerKilledMidSendKeepsTheBackupAndTheSupervisionClosesTheLink) {
  auto server = std::make_unique<Ser2netProcess>(sim.ptyPath(), Ser2netAccepter::Rfc2217);
  TypeNetworkLink(server->linkName());
  PressLinkButton();
  ASSERT_TRUE(fCommOpen);
  ASSERT_TRUE(ToggleByPass(ParamCtl::TABiAcMax));
  // Slow acknowledgements keep the send going long enough to pull the plug in its middle.
  ASSERT_EQ(sim.command("fault slow@5:150").rfind("ok", 0), 0u);
  sim.clearReceivedFrames();
  std::atomic<bool> killed{false};
  std::thread unplug([&] {
    while (FramesOf(5).size() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server->kill();
    killed = true;
  });
  popups.clear();
  DoSendParam();
  unplug.join();
  ASSERT_TRUE(killed);
  ASSERT_FALSE(popups.seen().empty());
  EXPECT_EQ(popups.seen().back().title, "Send PARAM Data");
  EXPECT_NE(popups.seen().back().text, "Done!");
  EXPECT_LT(FramesOf(5).size(), 8u);
  EXPECT_EQ(FileBytes(Dir()->file("dati/P_SN000001234.tmp")).size(), 972u);

  hCurrPanel = hMainPanel;
  fSendBusy = fReadBusy = false;
  for (int tick = 1; tick <= 4; ++tick) {
    Tick();
    EXPECT_TRUE(fCommOpen) << "tick " << tick;
  }
  Tick();
  EXPECT_FALSE(fCommOpen);
  hCurrPanel = hParamPanel;
}

struct RefusalCase {
  const char* what;
  Ser2netAccepter accepter;
  const char* scheme;  // the operator's mistake: an RFC 2217 link to a server that is not one
  const char* text;
};

class NetworkLinkRefusal : public NetworkLinkTest,
                           public testing::WithParamInterface<RefusalCase> {};

// The message names the link and what went wrong; velkaris.ini keeps the local link.
TEST_P(NetworkLinkRefusal, IsToldUnderConnection) {
  Ser2netProcess server(sim.ptyPath(), GetParam().accepter);
  const std::string link =
      GetParam().scheme + std::string("127.0.0.1:") + std::to_string(server.port());
  TypeNetworkLink(link);
  popups.clear();
  PressLinkButton();
  EXPECT_FALSE(fCommOpen);
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "Connection");
  EXPECT_EQ(popups.seen()[0].text, "The server at " + link + GetParam().text);
  EXPECT_EQ(InitData.comPort, kLocalPort);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkLinkRefusal,
    testing::Values(RefusalCase{"telnet without line control", Ser2netAccepter::Telnet,
                                "rfc2217://", " refused the line settings (19200 baud, 8N1)."},
                    RefusalCase{"raw port", Ser2netAccepter::RawTcp, "rfc2217://",
                                " did not answer the line settings.\nIs it a raw TCP port "
                                "(tcp://)?"}),
    [](const testing::TestParamInfo<RefusalCase>& info) {
      return info.index == 0 ? std::string("Telnet") : std::string("Raw");
    });

}  // namespace
