// Command frames and replies through the program's own link, serial port or (a stand-in for)
// the USB adapter, against the simulator on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/panels.h"
#include "app/settings.h"
#include "app/startup.h"
#include "device/block_transfer.h"
#include "link/link.h"
#include "project_dir.h"
#include "pty_usb_driver.h"
#include "recording_popups.h"
#include "sim_process.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::ProjectDir;
using testing_support::PtyUsbDriver;
using testing_support::RecordingPopups;
using testing_support::SimProcess;

enum class LinkKind { Serial, Usb };
constexpr int kCom = 7;
constexpr std::uint16_t kCode = 4;
constexpr std::uint8_t kInfoSize = 18;
constexpr std::uint8_t kUntouched = 0xEE;

std::string KindName(const ::testing::TestParamInfo<LinkKind>& info) {
  return info.param == LinkKind::Usb ? "Usb" : "Serial";
}

// Opens the link as the operator would: the ring lists it, the connect opens it.
class LinkFixture {
 protected:
  void OpenLink(LinkKind kind) {
    if (hMainPanel <= 0) {
      RegisterCallbacks();
      ASSERT_TRUE(LoadMainPanel());
    }
    if (kind == LinkKind::Usb) {
      usb_ = std::make_unique<PtyUsbDriver>(sim_.ptyPath());
      InitData.comPort = -1;
    } else {
      dir_.linkPort(kCom, sim_.ptyPath());
      InitData.comPort = kCom;
    }
    InitPortList();
    OpenCommPort();
    ASSERT_TRUE(fCommOpen);
    ASSERT_EQ(fUsbLink, kind == LinkKind::Usb);
    sim_.clearReceivedFrames();
  }

  // One exchange for the 18-byte identification record.
  int AskInfo(std::uint8_t* data, std::uint8_t* length, std::uint8_t maxLength = kInfoSize) {
    if (!TxCommand(kCode, CMD_INFO_DATA, nullptr, 0)) return -2;
    return RxResponse(kCode, CMD_INFO_DATA, data, maxLength, length);
  }

  void Fault(const std::string& spec) {
    ASSERT_EQ(sim_.command("fault " + spec).rfind("ok", 0), 0u) << spec;
  }

  ProjectDir dir_;
  SimProcess sim_;
  RecordingPopups popups_;
  std::unique_ptr<PtyUsbDriver> usb_;
};

class Exchange : public LinkFixture, public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override { OpenLink(GetParam()); }
  void TearDown() override { CloseCommPort(); }
};

TEST_P(Exchange, FramesWithoutDataOnTheWire) {
  std::uint8_t text[128];
  std::uint8_t length = 0;
  ASSERT_TRUE(TxCommand(kCode, CMD_VERSION, nullptr, 0));
  ASSERT_EQ(RxResponse(kCode, CMD_VERSION, text, 128, &length), 0);
  std::uint8_t info[kInfoSize];
  ASSERT_EQ(AskInfo(info, &length), 0);
  EXPECT_EQ(length, kInfoSize);

  const std::vector<Bytes> expected = {{0xAA, 0xF0, 0x00, 0x01, 0x00, 0x04, 0x05},
                                       {0xAA, 0xF0, 0x00, 0x0B, 0x00, 0x04, 0x0F}};
  EXPECT_EQ(sim_.receivedFrames(), expected);
}

TEST_P(Exchange, FullFrameOf128DataBytes) {
  Bytes block(128);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(TxCommand(kCode, CMD_WRITE_BLOCK, block.data(), 128));
  std::uint8_t ack[2];
  std::uint8_t length = 0;
  EXPECT_EQ(RxResponse(kCode, CMD_WRITE_BLOCK, ack, 2, &length), 0);

  Bytes wire = {0xAA, 0xF0, 0x80, 0x05, 0x00, 0x04};
  wire.insert(wire.end(), block.begin(), block.end());
  wire.push_back(0x49);
  ASSERT_EQ(sim_.receivedFrames().size(), 1u);
  EXPECT_EQ(sim_.receivedFrames()[0], wire);
}

TEST_P(Exchange, OversizedOrMissingDataIsNeverSent) {
  const Bytes block(129, 0x11);
  EXPECT_FALSE(TxCommand(kCode, CMD_WRITE_BLOCK, block.data(), 129));
  EXPECT_FALSE(TxCommand(kCode, CMD_WRITE_BLOCK, nullptr, 1));
  std::uint8_t info[kInfoSize];
  std::uint8_t length = 0;
  ASSERT_EQ(AskInfo(info, &length), 0);
  // Only the identification request reached the controller.
  const std::vector<Bytes> expected = {{0xAA, 0xF0, 0x00, 0x0B, 0x00, 0x04, 0x0F}};
  EXPECT_EQ(sim_.receivedFrames(), expected);
}

TEST_P(Exchange, InvalidArgumentsPurge) {
  std::uint8_t data[kInfoSize];
  std::uint8_t length = kUntouched;
  std::uint8_t big[129];
  if (usb_) usb_->resetPurges();
  EXPECT_EQ(RxResponse(kCode, CMD_INFO_DATA, big, 129, &length), -1);
  EXPECT_EQ(RxResponse(kCode, CMD_INFO_DATA, nullptr, kInfoSize, &length), -1);
  EXPECT_EQ(length, kUntouched);
  if (usb_) {
    EXPECT_EQ(usb_->purges().input, 2);
  }
  EXPECT_EQ(AskInfo(data, &length), 0);
}

TEST_P(Exchange, NoDataWantedAcceptsOnlyAnEmptyReply) {
  std::uint8_t length = kUntouched;
  const std::uint8_t outputs[2] = {0, 1};
  ASSERT_TRUE(TxCommand(kCode, CMD_ONESHOT_TEST, outputs, 2));
  EXPECT_EQ(RxResponse(kCode, CMD_ONESHOT_TEST, nullptr, 0, &length), 0);
  EXPECT_EQ(length, 0);

  length = kUntouched;
  ASSERT_TRUE(TxCommand(kCode, CMD_INFO_DATA, nullptr, 0));
  EXPECT_EQ(RxResponse(kCode, CMD_INFO_DATA, nullptr, 0, &length), -1);
  EXPECT_EQ(length, kUntouched);
}

// A reply later than the read time-out is not lost: asking again gets it.
TEST_P(Exchange, WaitingAgainAfterNothingArrived) {
  Fault("slow:700:1");
  std::uint8_t info[kInfoSize];
  std::uint8_t length = kUntouched;
  ASSERT_TRUE(TxCommand(kCode, CMD_INFO_DATA, nullptr, 0));
  EXPECT_EQ(RxResponse(kCode, CMD_INFO_DATA, info, kInfoSize, &length), 1);
  EXPECT_EQ(RxResponse(kCode, CMD_INFO_DATA, info, kInfoSize, &length), 0);
  EXPECT_EQ(length, kInfoSize);
}

// A stale reply that comes after the one asked for: a serial port drops it with the next
// command, the USB adapter keeps it and the next reply is rejected.
TEST_P(Exchange, UnaskedBytesBeforeACommand) {
  Fault("unasked-after:1");
  std::uint8_t info[kInfoSize];
  std::uint8_t length = kUntouched;
  ASSERT_EQ(AskInfo(info, &length), 0);
  if (usb_) usb_->resetPurges();
  length = kUntouched;
  const int result = AskInfo(info, &length);
  if (GetParam() == LinkKind::Serial) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(length, kInfoSize);
  } else {
    EXPECT_EQ(result, -1);
    EXPECT_EQ(length, 0);  // the stale frame's length: a reply to command 10 without data
    EXPECT_EQ(usb_->purges().output, 1);
    EXPECT_EQ(usb_->purges().input, 1);  // by the rejection, none before sending
  }
}

INSTANTIATE_TEST_SUITE_P(Links, Exchange, ::testing::Values(LinkKind::Serial, LinkKind::Usb),
                         KindName);

// ---------------------------------------------------------------- every result of a reply

struct ReplyCase {
  const char* fault;
  std::uint8_t maxLength;
  int result;
  std::uint8_t length;  // kUntouched: not written
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
  *os << c.fault << ", maxLength " << int{c.maxLength};
}

// Each case reads what the fault left: a silent or short reply ends by the link's time-out, which
// these cases shorten (the exchanges above keep the real one, and test it).
constexpr int kShortLinkTimeoutMs = 200;

class Replies : public LinkFixture,
                public ::testing::TestWithParam<std::tuple<LinkKind, ReplyCase>> {
 protected:
  void SetUp() override {
    devlink::SetLinkTimeoutMsForTesting(kShortLinkTimeoutMs);
    OpenLink(std::get<0>(GetParam()));
  }
  void TearDown() override {
    CloseCommPort();
    devlink::SetLinkTimeoutMsForTesting(devlink::kLinkTimeoutMs);
  }
};

TEST_P(Replies, ResultLengthAndPurge) {
  const ReplyCase& c = std::get<1>(GetParam());
  std::uint8_t good[kInfoSize];
  std::uint8_t length = 0;
  ASSERT_EQ(AskInfo(good, &length), 0);

  Fault(c.fault);
  std::uint8_t data[kInfoSize] = {};
  length = kUntouched;
  ASSERT_TRUE(TxCommand(kCode, CMD_INFO_DATA, nullptr, 0));
  if (usb_) usb_->resetPurges();
  EXPECT_EQ(RxResponse(kCode, CMD_INFO_DATA, data, c.maxLength, &length), c.result);
  EXPECT_EQ(length, c.length);
  if (usb_) {
    EXPECT_EQ(usb_->purges().input, c.result == -1 ? 1 : 0);
  }
  if (c.result == -1) {
    // Nothing of the rejected frame is left to be read as the next reply.
    std::uint8_t next[kInfoSize];
    EXPECT_EQ(RxResponse(kCode, CMD_INFO_DATA, next, kInfoSize, &length), 1);
  }
  if (std::string(c.fault) == "bad-checksum") {
    EXPECT_EQ(Bytes(data, data + kInfoSize), Bytes(good, good + kInfoSize));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Results, Replies,
    ::testing::Combine(::testing::Values(LinkKind::Serial, LinkKind::Usb),
                       ::testing::Values(ReplyCase{"none", kInfoSize, 0, kInfoSize},
                                         ReplyCase{"none", kInfoSize - 1, -1, kUntouched},
                                         ReplyCase{"silence", kInfoSize, 1, kUntouched},
                                         ReplyCase{"half-header", kInfoSize, -1, kUntouched},
                                         ReplyCase{"header-only", kInfoSize, 1, kInfoSize},
                                         ReplyCase{"bad-start", kInfoSize, -1, kUntouched},
                                         ReplyCase{"too-long", kInfoSize, -1, kUntouched},
                                         ReplyCase{"wrong-command", kInfoSize, -1, kInfoSize},
                                         ReplyCase{"wrong-code", kInfoSize, -1, kInfoSize},
                                         ReplyCase{"bad-checksum", kInfoSize, -1, kInfoSize})),
    [](const auto& info) {
      std::string name = std::get<0>(info.param) == LinkKind::Usb ? "Usb_" : "Serial_";
      for (const char* p = std::get<1>(info.param).fault; *p; ++p) name += *p == '-' ? '_' : *p;
      return name + "_" + std::to_string(info.index);
    });

}  // namespace
