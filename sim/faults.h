// Faults the simulator can play, chosen with --fault SPEC or the control line "fault SPEC".
// Only one fault is active at a time; setting one replaces the last, "none" clears it.
//
// SPEC is NAME[@CMD][:ARG[:ARG]]. "@CMD" limits a reply fault to replies to that command (for
// example "silence@6" leaves pings alone); a last ":N" on a reply fault (for slow after MS)
// makes it apply to the next N such replies only, after which the fault clears itself; without
// it the fault stays.
//
// Reply faults (any command):
//   silence          no reply at all
//   half-header      only the first 3 bytes of the reply header (AA F0 N)
//   header-only      a valid 6-byte header, then nothing
//   bad-start        the reply starts AA F1 instead of AA F0
//   wrong-command    the reply carries command + 1
//   wrong-code       the reply carries the firmware code + 1
//   bad-checksum     the reply's checksum byte is off by one
//   too-long         one data byte more than the command's reply has (a full 128-byte reply
//                    thus gets the impossible length byte 129)
//   unasked          a stale 7-byte reply to command 10 is sent before every reply
//   unasked-after    that stale frame is sent after every reply, so it waits in the tool's
//                    receive queue until its next command
//   slow:MS[:N]      replies start MS milliseconds late (MS up to 60000)
// Block-transfer faults (persistent unless noted):
//   silence-after-block:K   no reply to the K-th block of every write (K from 1); the block is
//                           dropped as if it never arrived
//   rewind:OFFSET:AFTER     once: when a write block brings the offset to AFTER, acknowledge
//                           OFFSET (< AFTER) instead and expect the image again from there
//   rewind-always           every write block is acknowledged with offset 0, so the write
//                           starts over again and again and never ends
//   jump                    every write block is acknowledged with the reached offset + 1
//   short-ack               write blocks are acknowledged with 1 byte (the low byte) only
//   damaged-area:AREA       reads of AREA (1|2|3 or PARAM|CALIB|INFO) carry a wrong image
//                           checksum byte
//   wrong-read-length       every read reply is one byte short
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

enum class FaultKind {
  None,
  Silence,
  HalfHeader,
  HeaderOnly,
  BadStart,
  WrongCommand,
  WrongCode,
  BadChecksum,
  TooLong,
  Unasked,
  UnaskedAfter,
  Slow,
  SilenceAfterBlock,
  Rewind,
  RewindAlways,
  Jump,
  ShortAck,
  DamagedArea,
  WrongReadLength,
};

struct Fault {
  FaultKind kind = FaultKind::None;
  int command = -1;        // -1: replies to every command
  unsigned remaining = 0;  // reply faults: how many more replies; 0 = every one
  unsigned arg1 = 0;       // slow: ms; silence-after-block: K; rewind: OFFSET; damaged-area: code
  unsigned arg2 = 0;       // rewind: AFTER
};

// Parses SPEC; false with `error` set when it is not one of the forms above.
bool ParseFault(const std::string& spec, Fault& fault, std::string& error);
void SetFault(const Fault& fault);
const Fault& CurrentFault();

// Block-transfer fault questions, asked by the transfer commands.
bool SilenceBlock(unsigned blockNumber);  // blockNumber counts from 1 in each write
// The offset to acknowledge after a block brought the write to `reached`; a one-shot rewind is
// used up by firing.
std::uint16_t AckOffset(std::uint16_t reached);
bool ShortAck();
bool DamagedArea(std::uint16_t areaCode);
bool ShortRead();

// The bytes that go on the wire for one reply, the current fault applied.
struct ReplyWire {
  std::uint8_t bytes[3 * 140];
  std::size_t size = 0;  // 0: silence
  std::uint32_t delayMs = 0;
};
void BuildReplyWire(std::uint8_t command, std::uint16_t code, const std::uint8_t* data,
                    std::size_t length, ReplyWire& wire);

}  // namespace sim
