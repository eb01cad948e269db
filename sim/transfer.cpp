/*
 * Keeps the single write under way in the file-scope `pending` and answers the three transfer
 * commands from it. HandleWriteBegin checks the announced length and area and starts a zeroed
 * image. HandleWriteBlock copies each block at the current offset and acknowledges the next offset
 * expected; after the last byte it hands the image to StoreAreaImage. HandleReadBlock copies a
 * slice of the stored image. Fault hooks can shorten, silence or move these replies or damage a
 * read.
 */
#include "transfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "areas.h"
#include "faults.h"
#include "wire_bytes.h"

namespace sim {
namespace {

// Image length, then area code, each two bytes high byte first.
constexpr std::size_t kWriteBeginLength = 4;
// Offset (2 bytes), area code (2 bytes), byte count (1 byte).
constexpr std::size_t kReadRequestLength = 5;

// The write under way: the image is collected apart from the stored area, so a write that
// never completes changes nothing.
struct PendingWrite {
  bool active = false;
  const AreaShape* area = nullptr;
  std::size_t offset = 0;
  unsigned blocks = 0;
  std::uint8_t image[kMaxImageLength];
};

PendingWrite pending;

void PutAck(Reply& reply, std::uint16_t ack) {
  if (ShortAck()) {
    reply.data[0] = static_cast<std::uint8_t>(ack & 0xFF);
    reply.length = 1;
    return;
  }
  PutBe16(reply.data, ack);
  reply.length = 2;
}

// The last block is in: keep the image when it checks, otherwise ask for all of it again.
std::size_t CompleteWrite(Reply& reply) {
  // On success the acknowledgement is the full image length. On a checksum failure it is 0, and
  // `pending` stays active, so the tool must send the image again from offset 0.
  if (StoreAreaImage(pending.area->code, pending.image)) {
    pending.active = false;
    reply.areaStored = true;
    return pending.area->imageLength;
  }
  std::fprintf(stderr, "orvane-sim: %s image received with a wrong checksum; asking again\n",
               pending.area->name);
  return 0;
}

}  // namespace

void AbandonWrite() {
  pending.active = false;
}

void HandleWriteBegin(const std::uint8_t* data, std::size_t length, Reply& reply) {
  reply.length = 0;
  // Every begin cancels an earlier write, even when the begin itself is refused with an empty
  // reply.
  pending.active = false;
  if (length != kWriteBeginLength) return;
  const AreaShape* area = FindArea(GetBe16(data + 2));
  if (area == nullptr || GetBe16(data) != area->imageLength) return;
  pending.active = true;
  pending.area = area;
  pending.offset = 0;
  pending.blocks = 0;
  std::memset(pending.image, 0, sizeof(pending.image));
}

void HandleWriteBlock(const std::uint8_t* data, std::size_t length, Reply& reply) {
  if (!pending.active) {
    PutAck(reply, 0);  // nothing announced: nothing accepted
    return;
  }
  // The block counter also counts silenced blocks, so K in silence-after-block counts every block
  // received.
  if (SilenceBlock(++pending.blocks)) {
    reply.silent = true;
    return;
  }
  // Bytes past the image end are dropped: with an image of 100, offset 96 and a 10-byte block, 4
  // are taken and 100 is reached.
  const std::size_t taken = std::min(length, pending.area->imageLength - pending.offset);
  std::memcpy(pending.image + pending.offset, data, taken);
  const auto reached = static_cast<std::uint16_t>(pending.offset + taken);
  std::uint16_t ack = AckOffset(reached);
  // A rewinding acknowledgement moves the write position back: with 64 reached and ack 32, the
  // next block lands at 32.
  pending.offset = std::min<std::size_t>(ack, reached);
  if (ack == reached && pending.offset == pending.area->imageLength) {
    ack = static_cast<std::uint16_t>(CompleteWrite(reply));
    // A failed store restarts the collection at 0, matching the ack of 0.
    pending.offset = ack == 0 ? 0 : pending.offset;
  }
  PutAck(reply, ack);
}

void HandleReadBlock(const std::uint8_t* data, std::size_t length, Reply& reply) {
  reply.length = 0;
  if (length != kReadRequestLength) return;
  const std::size_t offset = GetBe16(data);
  const std::uint16_t code = GetBe16(data + 2);
  const std::size_t count = data[4];
  const AreaShape* area = FindArea(code);
  // A rejected request leaves length 0.
  if (area == nullptr || count == 0 || count > kFrameMaxData ||
      offset + count > area->imageLength) {
    return;  // the tool then sees a reply of the wrong length
  }
  std::memcpy(reply.data, AreaImage(code) + offset, count);
  // The image's last two bytes hold its checksum. With an image of 200, offset 180 and count 20,
  // the byte at 198 is reply byte 18, and a damaged-area fault inverts it.
  const std::size_t checksumAt = area->imageLength - 2;
  if (DamagedArea(code) && checksumAt >= offset && checksumAt < offset + count) {
    reply.data[checksumAt - offset] = static_cast<std::uint8_t>(~reply.data[checksumAt - offset]);
  }
  reply.length = ShortRead() ? count - 1 : count;
}

}  // namespace sim
