/*
 * Turns the byte stream from a serial device server into line data and the replies we owe, and
 * builds what we send to it. Start opens the negotiation and marks the sides it asks for as
 * WantYes. Receive runs a byte-at-a-time state machine that keeps its state between calls, so a
 * command split across reads still parses; it hands WILL/WONT/DO/DONT to Negotiate and each
 * finished COM-PORT subnegotiation to Subnegotiation. Subnegotiation stores the server's answers,
 * the suspend flag and purge acknowledgements, which lineAgreement, suspended and purgesPending
 * read back.
 */
#include "core/telnet_session.h"

namespace telnet {
namespace {

// The option's request codes; the server answers a request with its code plus 100.
constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
constexpr std::uint8_t kFlowControlSuspend = 8;
constexpr std::uint8_t kFlowControlResume = 9;
constexpr std::uint8_t kPurgeData = 12;
// An answer's code is the request's plus this offset: the baud answer is 101, the purge answer
// 112.
constexpr std::uint8_t kAnswerOffset = 100;

// What we agree to when the server asks: 8-bit data and no go-ahead both ways, and the line
// control. Anything else (echo above all: our own frames must never come back) is declined.
bool WeWill(std::uint8_t option) {
  // COM-PORT is offered only on our side; the server performing it is never accepted.
  return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}
bool TheyMay(std::uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead;
}

void Append(Bytes& to, std::initializer_list<std::uint8_t> bytes) {
  to.insert(to.end(), bytes);
}

}  // namespace

Bytes Session::Request(std::uint8_t verb, std::uint8_t option) {
  return {kIac, verb, option};
}

Bytes Session::Start() {
  Bytes wire;
  // A side is asked for only from No, so a second Start sends nothing for options already wanted
  // or agreed.
  for (const std::uint8_t option : {kComPort, kBinary}) {
    if (us_[option] != Side::No) continue;
    us_[option] = Side::WantYes;
    const Bytes will = Request(kWill, option);
    wire.insert(wire.end(), will.begin(), will.end());
  }
  if (them_[kBinary] == Side::No) {
    them_[kBinary] = Side::WantYes;
    const Bytes doBinary = Request(kDo, kBinary);
    wire.insert(wire.end(), doBinary.begin(), doBinary.end());
  }
  return wire;
}

Bytes Session::Subnegotiate(std::uint8_t command, const Bytes& value) {
  Bytes wire = {kIac, kSb, kComPort};
  // The command byte goes through Escape too, so a 0xFF in any value byte (a baud byte, say) is
  // doubled.
  Escape(&command, 1, wire);
  Escape(value.data(), value.size(), wire);
  Append(wire, {kIac, kSe});
  return wire;
}

Bytes Session::RequestLine(const LineSettings& line) {
  // Old answers are cleared, so agreement is judged only on answers to this request and reads
  // Pending until each arrives.
  for (long& answer : answers_) answer = -1;
  const Bytes requests[] = {
      Subnegotiate(
          kSetBaudRate,
          {static_cast<std::uint8_t>(line.baud >> 24), static_cast<std::uint8_t>(line.baud >> 16),
           static_cast<std::uint8_t>(line.baud >> 8), static_cast<std::uint8_t>(line.baud)}),
      Subnegotiate(kSetDataSize, {line.dataSize}),
      Subnegotiate(kSetParity, {line.parity}),
      Subnegotiate(kSetStopSize, {line.stopSize}),
      Subnegotiate(kSetControl, {line.control}),
  };
  Bytes wire;
  for (const Bytes& r : requests) wire.insert(wire.end(), r.begin(), r.end());
  return wire;
}

Bytes Session::RequestPurge(Purge which) {
  // Only purges of the received queue are counted, as only they make Receive drop data;
  // Subnegotiation likewise does not count down an answer of 2.
  if (which != Purge::ToSend) ++purgesPending_;
  return Subnegotiate(kPurgeData, {static_cast<std::uint8_t>(which)});
}

void Session::Escape(const std::uint8_t* data, std::size_t count, Bytes& wire) {
  for (std::size_t i = 0; i < count; ++i) {
    wire.push_back(data[i]);
    // Doubled so that the server reads 0xFF as data, not as the start of a command.
    if (data[i] == kIac) wire.push_back(kIac);
  }
}

void Session::Receive(const std::uint8_t* bytes, std::size_t count, Bytes& data, Bytes& reply) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    switch (state_) {
      case State::Data:
        if (b == kIac) {
          state_ = State::Iac;
        } else if (purgesPending_ == 0) {
          data.push_back(b);
        }
        break;
      case State::Iac:
        state_ = State::Data;
        // IAC IAC is an escaped 0xFF data byte.
        if (b == kIac && purgesPending_ == 0) data.push_back(b);
        if (b >= kWill && b <= kDont) {
          verb_ = b;
          state_ = State::Verb;
        }
        if (b == kSb) state_ = State::SbOption;
        break;  // any other command (NOP, go-ahead, ...) carries nothing for us
      case State::Verb:
        Negotiate(verb_, b, reply);
        state_ = State::Data;
        break;
      case State::SbOption:
        sbOption_ = b;
        sb_.clear();
        state_ = State::SbData;
        break;
      case State::SbData:
        if (b == kIac) {
          state_ = State::SbIac;
        } else if (sb_.size() < kMaxSubnegotiation) {
          sb_.push_back(b);
        }
        break;
      case State::SbIac:
        if (b == kIac) {
          if (sb_.size() < kMaxSubnegotiation) sb_.push_back(b);
          state_ = State::SbData;
        } else if (b == kSe) {
          Subnegotiation();
          state_ = State::Data;
        } else {
          // A command inside a subnegotiation ends it unread; the command itself still counts.
          state_ = State::Iac;
          // Steps back so that the loop's increment brings this byte round again in the Iac state;
          // an IAC WILL inside a subnegotiation still starts a negotiation.
          --i;
        }
        break;
    }
  }
}

void Session::Negotiate(std::uint8_t verb, std::uint8_t option, Bytes& reply) {
  // WILL and WONT concern the server's side and are answered with DO or DONT; DO and DONT concern
  // ours and are answered with WILL or WONT.
  const bool theirSide = verb == kWill || verb == kWont;
  const bool enable = verb == kWill || verb == kDo;
  Side& side = theirSide ? them_[option] : us_[option];
  const bool acceptable = theirSide ? TheyMay(option) : WeWill(option);
  const std::uint8_t yes = theirSide ? kDo : kWill;
  const std::uint8_t no = theirSide ? kDont : kWont;
  const Side before = side;
  if (enable) {
    if (before == Side::WantYes) side = Side::Yes;  // the answer to our own request
    // A repeated enable of an option already Yes or WantYes is not answered, so no request loop
    // can start.
    if (before != Side::No) return;
    // An unasked request from No: accept or refuse by the option's rule, and say so.
    side = acceptable ? Side::Yes : Side::No;
    const Bytes answer = Request(acceptable ? yes : no, option);
    reply.insert(reply.end(), answer.begin(), answer.end());
    return;
  }
  // A disable is always obeyed. A DONT COM-PORT after we asked for it marks it refused for good,
  // since comPortRefused_ is never reset.
  side = Side::No;
  if (!theirSide && option == kComPort && before != Side::No) comPortRefused_ = true;
  // From WantYes the refusal answers our own request and needs no reply; only leaving Yes is
  // acknowledged.
  if (before == Side::Yes) {
    const Bytes answer = Request(no, option);
    reply.insert(reply.end(), answer.begin(), answer.end());
  }
}

void Session::Subnegotiation() {
  if (sbOption_ != kComPort || sb_.empty()) return;
  const std::uint8_t code = sb_[0];
  // The baud answer is code 101 with four value bytes, most significant first.
  if (code == kAnswerOffset + kSetBaudRate && sb_.size() == 5) {
    answers_[kSetBaudRate] =
        static_cast<long>(std::uint32_t{sb_[1]} << 24 | std::uint32_t{sb_[2]} << 16 |
                          std::uint32_t{sb_[3]} << 8 | sb_[4]);
  } else if (code > kAnswerOffset + kSetBaudRate && code <= kAnswerOffset + kSetControl &&
             sb_.size() == 2) {
    // Answers 102..105 carry one byte, stored at the request's code 2..5.
    answers_[code - kAnswerOffset] = sb_[1];
  } else if (code == kAnswerOffset + kFlowControlSuspend ||
             code == kAnswerOffset + kFlowControlResume) {
    suspended_ = code == kAnswerOffset + kFlowControlSuspend;
  } else if (code == kAnswerOffset + kPurgeData && sb_.size() == 2 && sb_[1] != 2 &&
             purgesPending_ > 0) {
    --purgesPending_;
  }
}

Agreement Session::comPort() const {
  if (comPortRefused_) return Agreement::Refused;
  return us_[kComPort] == Side::Yes ? Agreement::Agreed : Agreement::Pending;
}

Agreement Session::lineAgreement(const LineSettings& line) const {
  if (comPort() == Agreement::Refused) return Agreement::Refused;
  // Indexed by request code; index 0 is unused. One mismatch gives Refused even while others are
  // pending; otherwise any -1 gives Pending, and all five matching gives Agreed.
  const long wanted[6] = {0, line.baud, line.dataSize, line.parity, line.stopSize, line.control};
  Agreement agreement = Agreement::Agreed;
  for (int code = kSetBaudRate; code <= kSetControl; ++code) {
    if (answers_[code] < 0) {
      agreement = Agreement::Pending;
    } else if (answers_[code] != wanted[code]) {
      return Agreement::Refused;
    }
  }
  return agreement;
}

}  // namespace telnet
