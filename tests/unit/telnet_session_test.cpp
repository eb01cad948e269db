/*
 * Checks a Telnet session that negotiates the RFC 2217 COM-PORT option (0x2C) and binary mode,
 * builds line-setting and purge requests, and parses what the server sends. Start() opens the
 * negotiation and comes first in each stream case, because the replies owed depend on what was
 * asked. Receive() splits incoming bytes into serial data and reply bytes. It keeps its parsing
 * state between calls, so a command may arrive in pieces. The server's answers drive what
 * comPort(), lineAgreement(), purgesPending() and suspended() report.
 */
#include "core/telnet_session.h"

#include <gtest/gtest.h>

namespace {

using telnet::Agreement;
using telnet::Bytes;
using telnet::Purge;
using telnet::Session;

// The fields are rate, data bits, parity, stop bits and flow control; the rate goes out as four
// bytes, high byte first, so 19200 is 00 00 4B 00.
constexpr telnet::LineSettings kLine{19200, 8, 1, 1, 1};

struct Received {
  Bytes data;
  Bytes reply;
};

Received Feed(Session& session, const Bytes& wire) {
  Received r;
  session.Receive(wire.data(), wire.size(), r.data, r.reply);
  return r;
}

TEST(TelnetSession, OpensWithComPortAndBinaryBothWays) {
  Session session;
  // These are IAC WILL COM-PORT, IAC WILL BINARY and IAC DO BINARY; COM-PORT stays Pending until
  // the server answers.
  EXPECT_EQ(session.Start(), (Bytes{0xFF, 0xFB, 0x2C, 0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x00}));
  EXPECT_EQ(session.comPort(), Agreement::Pending);
}

TEST(TelnetSession, AsksForTheLineOneSettingAtATime) {
  Session session;
  EXPECT_EQ(session.RequestLine(kLine),
            (Bytes{0xFF, 0xFA, 0x2C, 0x01, 0x00, 0x00, 0x4B, 0x00, 0xFF, 0xF0,  // 19200
                   0xFF, 0xFA, 0x2C, 0x02, 0x08, 0xFF, 0xF0,                    // 8 bits
                   0xFF, 0xFA, 0x2C, 0x03, 0x01, 0xFF, 0xF0,                    // no parity
                   0xFF, 0xFA, 0x2C, 0x04, 0x01, 0xFF, 0xF0,                    // 1 stop bit
                   0xFF, 0xFA, 0x2C, 0x05, 0x01, 0xFF, 0xF0}));                 // no flow control
  // A rate whose bytes hold 0xFF goes out with it doubled.
  const Bytes odd = session.RequestLine({0x0100FF00, 8, 1, 1, 1});
  // 0x0100FF00 is 01 00 FF 00; the FF is doubled, so the rate command grows from 10 to 11 bytes.
  EXPECT_EQ(Bytes(odd.begin(), odd.begin() + 11),
            (Bytes{0xFF, 0xFA, 0x2C, 0x01, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xF0}));
  // Purge is subcommand 12; Received sends 1 and ToSend sends 2.
  EXPECT_EQ(session.RequestPurge(Purge::Received),
            (Bytes{0xFF, 0xFA, 0x2C, 0x0C, 0x01, 0xFF, 0xF0}));
  EXPECT_EQ(session.RequestPurge(Purge::ToSend), (Bytes{0xFF, 0xFA, 0x2C, 0x0C, 0x02, 0xFF, 0xF0}));
}

TEST(TelnetSession, DoublesEveryIacInData) {
  Bytes wire;
  const Bytes data{0xAA, 0xFF, 0x00, 0xFF, 0xFF};
  Session::Escape(data.data(), data.size(), wire);
  // Each of the three 0xFF bytes becomes two, so 5 data bytes take 8 on the wire.
  EXPECT_EQ(wire, (Bytes{0xAA, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
}

struct StreamCase {
  const char* what;
  Bytes wire;
  Bytes data;
  Bytes reply;
};

class TelnetStream : public testing::TestWithParam<StreamCase> {};

// Every case after Start(): we asked WILL COM-PORT, WILL BINARY, DO BINARY.
TEST_P(TelnetStream, PassesOnlyDataAndAnswersWhatItOwes) {
  Session session;
  session.Start();
  const Received r = Feed(session, GetParam().wire);
  EXPECT_EQ(r.data, GetParam().data);
  EXPECT_EQ(r.reply, GetParam().reply);
  // The same bytes one at a time give the same result: a command split over two reads.
  Session bytewise;
  bytewise.Start();
  Received one;
  // Feeding one byte per call checks that Receive holds a half-read command or subnegotiation
  // until the rest arrives.
  for (const std::uint8_t b : GetParam().wire) bytewise.Receive(&b, 1, one.data, one.reply);
  EXPECT_EQ(one.data, GetParam().data);
  EXPECT_EQ(one.reply, GetParam().reply);
}

// In the greeting, only the server's own offers are answered: DO for WILL SGA, WILL for DO SGA,
// and DONT for WILL ECHO. DONT ECHO and the answers to our requests draw nothing. Unknown options
// are refused either way. Subnegotiations and commands never reach the data, even when a command
// cuts one short. Withdrawing SGA twice draws a single DONT.
INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetStream,
    testing::Values(
        StreamCase{"plain data", {0xAA, 0x00, 0x0D, 0x0A}, {0xAA, 0x00, 0x0D, 0x0A}, {}},
        StreamCase{"escaped IAC", {0x01, 0xFF, 0xFF, 0x02}, {0x01, 0xFF, 0x02}, {}},
        // What a ser2net greets with: our requests answered, echo declined, go-ahead agreed.
        StreamCase{"greeting",
                   {0xFF, 0xFB, 0x03, 0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x01, 0xFF, 0xFE,
                    0x01, 0xFF, 0xFD, 0x00, 0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x2C},
                   {},
                   {0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x03, 0xFF, 0xFE, 0x01}},
        StreamCase{"unknown option offered and asked",
                   {0xFF, 0xFB, 0x18, 0xFF, 0xFD, 0x1F},
                   {},
                   {0xFF, 0xFE, 0x18, 0xFF, 0xFC, 0x1F}},
        StreamCase{"commands between data",
                   {0x10, 0xFF, 0xF1, 0x11, 0xFF, 0xF9, 0x12},
                   {0x10, 0x11, 0x12},
                   {}},
        StreamCase{"subnegotiation inside data",
                   {0x20, 0xFF, 0xFA, 0x2C, 0x6B, 0x00, 0xFF, 0xF0, 0x21},
                   {0x20, 0x21},
                   {}},
        StreamCase{"IAC inside a subnegotiation",
                   {0xFF, 0xFA, 0x2C, 0x65, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xF0, 0x30},
                   {0x30},
                   {}},
        StreamCase{"a command cuts a subnegotiation short",
                   {0xFF, 0xFA, 0x2C, 0x66, 0xFF, 0xFB, 0x18, 0x31},
                   {0x31},
                   {0xFF, 0xFE, 0x18}},
        StreamCase{"an agreed option withdrawn",
                   {0xFF, 0xFB, 0x03, 0xFF, 0xFC, 0x03, 0xFF, 0xFC, 0x03},
                   {},
                   {0xFF, 0xFD, 0x03, 0xFF, 0xFE, 0x03}}),
    [](const testing::TestParamInfo<StreamCase>& info) {
      // The what texts contain spaces, so test names use the case index instead.
      return "case" + std::to_string(info.index);
    });

struct AnswerCase {
  const char* what;
  Bytes answers;
  Agreement comPort;
  Agreement line;
};

class LineAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(LineAnswers, FollowTheServersAnswers) {
  Session session;
  session.Start();
  session.RequestLine(kLine);
  Feed(session, GetParam().answers);
  EXPECT_EQ(session.comPort(), GetParam().comPort) << GetParam().what;
  EXPECT_EQ(session.lineAgreement(kLine), GetParam().line) << GetParam().what;
}

// This is the server's DO COM-PORT, accepting our WILL.
const Bytes kDoComPort{0xFF, 0xFD, 0x2C};
Bytes With(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// These are subcommands 101 to 105, the requests' 1 to 5 plus 100, each echoing the value asked in
// kLine.
const Bytes kAllAnswers{0xFF, 0xFA, 0x2C, 0x65, 0x00, 0x00, 0x4B, 0x00, 0xFF, 0xF0,
                        0xFF, 0xFA, 0x2C, 0x66, 0x08, 0xFF, 0xF0, 0xFF, 0xFA, 0x2C,
                        0x67, 0x01, 0xFF, 0xF0, 0xFF, 0xFA, 0x2C, 0x68, 0x01, 0xFF,
                        0xF0, 0xFF, 0xFA, 0x2C, 0x69, 0x01, 0xFF, 0xF0};

// The line is Agreed only when all five answers match. It is Refused when one differs (0x2580 is
// 9600, parity 3 is even) or when COM-PORT is refused, even after it was taken. It is Pending
// while any answer is missing, and a three-byte rate answer counts as none.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineAnswers,
    testing::Values(
        AnswerCase{"nothing yet", {}, Agreement::Pending, Agreement::Pending},
        AnswerCase{"option taken, no answers", kDoComPort, Agreement::Agreed, Agreement::Pending},
        AnswerCase{"all five as asked", With(kDoComPort, kAllAnswers), Agreement::Agreed,
                   Agreement::Agreed},
        AnswerCase{"option refused", {0xFF, 0xFE, 0x2C}, Agreement::Refused, Agreement::Refused},
        AnswerCase{"another rate",
                   With(kDoComPort, {0xFF, 0xFA, 0x2C, 0x65, 0x00, 0x00, 0x25, 0x80, 0xFF, 0xF0}),
                   Agreement::Agreed, Agreement::Refused},
        AnswerCase{"even parity", With(kDoComPort, {0xFF, 0xFA, 0x2C, 0x67, 0x03, 0xFF, 0xF0}),
                   Agreement::Agreed, Agreement::Refused},
        AnswerCase{"a short answer is no answer",
                   With(kDoComPort, {0xFF, 0xFA, 0x2C, 0x65, 0x00, 0x4B, 0xFF, 0xF0}),
                   Agreement::Agreed, Agreement::Pending},
        AnswerCase{"taken, then withdrawn", With(kDoComPort, {0xFF, 0xFE, 0x2C}),
                   Agreement::Refused, Agreement::Refused}));

// Only the Received purge awaits an answer. Everything read before that answer (0x70 with 1) is
// dropped, including 41, 42 and 43 around the ToSend answer; after it, 44 passes and IAC IAC gives
// one FF.
TEST(TelnetSession, DataBeforeAPurgesAnswerIsWhatItPurged) {
  Session session;
  session.Start();
  session.RequestPurge(Purge::Received);
  session.RequestPurge(Purge::ToSend);  // no answer awaited: it concerns nothing we read
  EXPECT_EQ(session.purgesPending(), 1);
  const Received r = Feed(session, {0x41, 0x42, 0xFF, 0xFA, 0x2C, 0x70, 0x02, 0xFF, 0xF0, 0x43,
                                    0xFF, 0xFA, 0x2C, 0x70, 0x01, 0xFF, 0xF0, 0x44, 0xFF, 0xFF});
  EXPECT_EQ(r.data, (Bytes{0x44, 0xFF}));
  EXPECT_EQ(session.purgesPending(), 0);
}

TEST(TelnetSession, TheServerCanHoldOurDataBackAndLetItGoAgain) {
  Session session;
  session.Start();
  EXPECT_FALSE(session.suspended());
  // Subcommand 0x6C sets suspended() and 0x6D clears it.
  Feed(session, {0xFF, 0xFA, 0x2C, 0x6C, 0xFF, 0xF0});
  EXPECT_TRUE(session.suspended());
  Feed(session, {0xFF, 0xFA, 0x2C, 0x6D, 0xFF, 0xF0});
  EXPECT_FALSE(session.suspended());
}

}  // namespace
