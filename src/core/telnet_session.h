// The client side of a telnet connection to a serial device server that takes the serial line's
// settings over the connection (the COM-PORT-OPTION of RFC 2217). No I/O: bytes from the server
// go in, the data bytes among them and the answers the protocol owes come out; what we send is
// built here too, so the socket code only moves bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace telnet {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPort = 44;

// The serial line as the server is asked to set it, in the option's own codes.
struct LineSettings {
  std::uint32_t baud;
  std::uint8_t dataSize;  // bits
  std::uint8_t parity;    // 1 none, 2 odd, 3 even
  std::uint8_t stopSize;  // 1 one, 2 two, 3 one and a half
  std::uint8_t control;   // 1 no flow control
};

// Which of its queues the server empties: 1 what it received from the line and has not passed
// on to us yet, 2 what it has not yet sent on the line, 3 both.
enum class Purge : std::uint8_t { Received = 1, ToSend = 2, Both = 3 };

enum class Agreement { Pending, Agreed, Refused };

class Session {
 public:
  // What opens the negotiation: we will speak COM-PORT-OPTION, and 8-bit data both ways (without
  // BINARY a telnet server may turn a CR into CR NUL or CR LF).
  Bytes Start();
  // One request per setting; the server answers each with the value it now uses.
  Bytes RequestLine(const LineSettings& line);
  Bytes RequestPurge(Purge which);
  // Data for the line, with every 0xFF doubled.
  static void Escape(const std::uint8_t* data, std::size_t count, Bytes& wire);

  // Takes bytes as the server sent them: data bytes go to `data` (none while a purge of the
  // received queue is unanswered: they are the ones it purges), answers we owe to `reply`.
  void Receive(const std::uint8_t* bytes, std::size_t count, Bytes& data, Bytes& reply);

  // Whether the server takes COM-PORT-OPTION.
  Agreement comPort() const;
  // Whether the server now uses `line`: Refused as soon as one answer differs (or the option is
  // refused), Agreed when all five answers match.
  Agreement lineAgreement(const LineSettings& line) const;
  // The purges whose answers have not come yet.
  int purgesPending() const { return purgesPending_; }
  // The server asked us to stop sending until it asks us to resume (its buffer toward the line
  // is full).
  bool suspended() const { return suspended_; }

 private:
  // Each side of an option, kept as in RFC 1143 so that no answer is ever answered again.
  enum class Side : std::uint8_t { No, Yes, WantYes };
  enum class State : std::uint8_t { Data, Iac, Verb, SbOption, SbData, SbIac };
  static constexpr std::size_t kOptions = 256;
  static constexpr std::size_t kMaxSubnegotiation = 16;  // far more than any answer we read

  void Negotiate(std::uint8_t verb, std::uint8_t option, Bytes& reply);
  void Subnegotiation();
  static Bytes Request(std::uint8_t verb, std::uint8_t option);
  Bytes Subnegotiate(std::uint8_t command, const Bytes& value);

  State state_ = State::Data;
  std::uint8_t verb_ = 0;
  std::uint8_t sbOption_ = 0;
  Bytes sb_;
  Side us_[kOptions] = {};    // options we perform
  Side them_[kOptions] = {};  // options the server performs
  bool comPortRefused_ = false;
  int purgesPending_ = 0;
  bool suspended_ = false;
  // The server's latest answer to each line request, by request code 1..5; -1 none yet.
  long answers_[6] = {-1, -1, -1, -1, -1, -1};
};

}  // namespace telnet
