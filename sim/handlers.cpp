/*
 * Dispatches each checked frame on its command byte to a builder that fills the Reply's data and
 * length, or marks the Reply silent when the command is unknown. The Identity kept here supplies
 * the version and info replies and is replaced through CurrentIdentity. A ping first applies its
 * switch bytes and then replies without moving the error list. A live data request first applies
 * its forced request and then replies with the list moved on by one entry.
 */
#include "handlers.h"

#include <cstring>

#include "areas.h"
#include "live_model.h"
#include "transfer.h"
#include "wire_bytes.h"

namespace sim {
namespace {

constexpr std::size_t kInfoProductFields = 12;  // the INFO record's first 12 bytes

Identity identity;

void ReplyVersion(Reply& reply) {
  reply.length = identity.versionText.size();
  std::memcpy(reply.data, identity.versionText.data(), reply.length);
}

// Layout: firmware code (2 bytes), two revision characters, the io and par version characters,
// then 12 bytes copied from area 3, making 6 + 12 = 18 = kInfoDataSize.
void ReplyInfo(Reply& reply) {
  PutBe16(reply.data, identity.firmwareCode);
  reply.data[2] = static_cast<std::uint8_t>(identity.revision[0]);
  reply.data[3] = static_cast<std::uint8_t>(identity.revision[1]);
  reply.data[4] = static_cast<std::uint8_t>(identity.ioVersion);
  reply.data[5] = static_cast<std::uint8_t>(identity.parVersion);
  // Product fields and serial number travel as the INFO area holds them, big-endian.
  std::memcpy(reply.data + 6, AreaImage(3), kInfoProductFields);
  reply.length = kInfoDataSize;
}

void ReplyDataName(const std::uint8_t* data, std::size_t length, Reply& reply) {
  reply.length = 0;
  // Any other request, including a longer one or set 1, gets an empty but answered reply.
  if (length != 1 || data[0] != 0) return;  // only data set 0 has a name
  const std::string name = DataName();
  reply.length = name.size();
  std::memcpy(reply.data, name.data(), name.size());
}

void ReplyLive(Reply& reply, double now, bool nextEntry) {
  std::uint8_t record[kLiveRecordSize];
  BuildLiveRecord(record, now, nextEntry);
  // With liveForm 62 only the first 62 bytes of the full record go out. Any other value sends all
  // 120.
  reply.length = identity.liveForm == kLiveShortSize ? kLiveShortSize : kLiveRecordSize;
  std::memcpy(reply.data, record, reply.length);
}

}  // namespace

Identity& CurrentIdentity() {
  return identity;
}

void HandleFrame(const Frame& frame, double now, Reply& reply) {
  const std::uint8_t* data = frame.data();
  // Taken from the frame's length byte, so handlers see only the data bytes the frame declared.
  const std::size_t length = frame.length();
  switch (frame.command()) {
    case kCmdVersion:
      return ReplyVersion(reply);
    case kCmdPing:
      ApplyLiveCommand(data, length, now);
      return ReplyLive(reply, now, false);
    case kCmdWriteBegin:
      return HandleWriteBegin(data, length, reply);
    case kCmdWriteBlock:
      return HandleWriteBlock(data, length, reply);
    case kCmdLiveData:
      ApplyForcedRequest(data, length, now);
      return ReplyLive(reply, now, true);
    case kCmdReadBlock:
      return HandleReadBlock(data, length, reply);
    case kCmdOneShotTest:
      // The one-shot test is acknowledged with no data.
      reply.length = 0;
      return;
    case kCmdInfoData:
      return ReplyInfo(reply);
    case kCmdDataName:
      return ReplyDataName(data, length, reply);
    default:
      // A silent reply is not sent at all.
      reply.silent = true;
      return;
  }
}

}  // namespace sim
