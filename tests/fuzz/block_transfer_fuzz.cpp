// Reading and writing a data area against a controller played by the fuzzer, through the panel
// tool's RequestPar and SendPar with the real MAIN panel. Whatever the replies:
// - every request is the documented frame for the next block, and an invalid area sends nothing;
// - a failed read leaves every record, backup copy and the configuration name as they were;
// - a read that succeeds keeps exactly the bytes that came, in the tool's byte order, with a
//   matching image checksum, in the destination it was asked for, and shows the received name
//   only for PARAM read into the PARAM record;
// - a write changes no record and no name; its blocks are pieces of the image it prepared, and
//   one that succeeds ends with the image's last block;
// - nothing waits for ever: the link's clock moves on with every read time-out.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/panels.h"
#include "app/send_request_par.h"
#include "app/startup.h"
#include "core/area_image.h"
#include "core/frame.h"
#include "core/records.h"
#include "core/utils.h"
#include "device/block_transfer.h"
#include "device/open_link.h"
#include "fuzz_check.h"
#include "fuzz_link.h"
#include "platform/ui.h"

namespace {

fuzz::FuzzLink* currentLink = nullptr;

double LinkClock() {
  return currentLink != nullptr ? currentLink->seconds() : 0.0;
}

std::string ShownName() {
  char name[256];
  GetConfigName(name, sizeof name);
  return name;
}

struct Snapshot {
  std::vector<std::uint8_t> param, calib, info, mask, bakP, bakC;
  std::string name;
  static Snapshot Now() {
    return {{ParamRecord, ParamRecord + PARAM_RECORD_SIZE},
            {CalibRecord, CalibRecord + CALIB_RECORD_SIZE},
            {InfoRecord, InfoRecord + INFO_RECORD_SIZE},
            {ByPassMask, ByPassMask + BYPASS_MASK_SIZE},
            {bakParam, bakParam + PARAM_RECORD_SIZE},
            {bakCalib, bakCalib + CALIB_RECORD_SIZE},
            ShownName()};
  }
  bool operator==(const Snapshot&) const = default;
};

std::size_t RecordSize(ParArea area) {
  return area == PAR_AREA_PARAM   ? PARAM_RECORD_SIZE
         : area == PAR_AREA_CALIB ? CALIB_RECORD_SIZE
                                  : INFO_RECORD_SIZE;
}

std::vector<std::uint8_t>* Destination(Snapshot& s, ParArea area, bool toBackup) {
  if (area == PAR_AREA_PARAM) return toBackup ? &s.bakP : &s.param;
  if (area == PAR_AREA_CALIB) return toBackup ? &s.bakC : &s.calib;
  return &s.info;
}

std::vector<std::uint8_t> FrameData(const std::vector<std::uint8_t>& frame) {
  return {frame.begin() + 6, frame.end() - 1};
}

// The request frames: offset, area and block length of block after block.
void CheckReadRequests(std::uint16_t area, std::size_t imageSize) {
  std::size_t offset = 0;
  for (const auto& frame : currentLink->written()) {
    FUZZ_CHECK(frame.size() == 12 && frame[3] == CMD_READ_BLOCK);
    const std::size_t block = std::min<std::size_t>(128, imageSize - offset);
    const std::vector<std::uint8_t> expected = {std::uint8_t(offset >> 8), std::uint8_t(offset), 0,
                                                std::uint8_t(area), std::uint8_t(block)};
    FUZZ_CHECK(FrameData(frame) == expected);
    offset += block;
  }
}

// On success the reads alternate header and data part; the data parts are the image as it came.
std::vector<std::uint8_t> ReceivedImage() {
  std::vector<std::uint8_t> image;
  const auto& reads = currentLink->reads();
  FUZZ_CHECK(reads.size() % 2 == 0);
  for (std::size_t i = 1; i < reads.size(); i += 2)
    image.insert(image.end(), reads[i].bytes.begin(), reads[i].bytes.end() - 1);
  return image;
}

void CheckRead(std::uint16_t area, bool toBackup, const Snapshot& before) {
  const bool done = RequestPar(area, toBackup);
  Snapshot after = Snapshot::Now();
  if (area < 1 || area > 3) {
    FUZZ_CHECK(!done && currentLink->written().empty());
    FUZZ_CHECK(after == before);
    return;
  }
  const auto parArea = static_cast<ParArea>(area - 1);
  const std::size_t imageSize = ImageSizeOfArea(parArea);
  CheckReadRequests(area, imageSize);
  if (!done) {
    FUZZ_CHECK(after == before);
    return;
  }
  const std::size_t recordSize = RecordSize(parArea);
  std::uint8_t* image = ImageOfArea(parArea);
  const std::vector<std::uint8_t> received = ReceivedImage();
  FUZZ_CHECK(received.size() == imageSize);
  SwapParWords(static_cast<std::uint8_t>(parArea));
  FUZZ_CHECK(std::memcmp(image, received.data(), imageSize) == 0);
  FUZZ_CHECK(GetChecksum(image, static_cast<std::uint32_t>(recordSize)) == image[imageSize - 2]);
  SwapParWords(static_cast<std::uint8_t>(parArea));

  // Only the destination changed, to the record part of the image.
  Snapshot expected = before;
  std::vector<std::uint8_t>* destination = Destination(expected, parArea, toBackup);
  destination->assign(image, image + recordSize);
  if (parArea == PAR_AREA_PARAM && !toBackup) {
    const char* field = reinterpret_cast<const char*>(image + CONFIG_NAME_OFFSET);
    expected.name.assign(field, strnlen(field, CONFIG_NAME_MAX));
  }
  FUZZ_CHECK(after == expected);
}

bool ImageHolds(const std::uint8_t* image, std::size_t size, const std::vector<std::uint8_t>& b) {
  for (std::size_t at = 0; at + b.size() <= size; ++at)
    if (std::memcmp(image + at, b.data(), b.size()) == 0) return true;
  return false;
}

void CheckWrite(std::uint16_t area, const Snapshot& before) {
  const bool done = SendPar(area);
  FUZZ_CHECK(Snapshot::Now() == before);
  const auto& frames = currentLink->written();
  if (area < 1 || area > 3) {
    FUZZ_CHECK(!done && frames.empty());
    return;
  }
  const auto parArea = static_cast<ParArea>(area - 1);
  const std::size_t imageSize = ImageSizeOfArea(parArea);
  const std::uint8_t* image = ImageOfArea(parArea);
  if (frames.empty()) {
    FUZZ_CHECK(!done);
    return;
  }
  const std::vector<std::uint8_t> begin = {std::uint8_t(imageSize >> 8), std::uint8_t(imageSize), 0,
                                           std::uint8_t(area)};
  FUZZ_CHECK(frames[0][3] == CMD_WRITE_BEGIN && FrameData(frames[0]) == begin);
  const std::size_t blocksPerImage = (imageSize + 127) / 128;
  FUZZ_CHECK(frames.size() - 1 <= (kMaxRewinds + 1) * blocksPerImage);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    FUZZ_CHECK(frames[i][3] == CMD_WRITE_BLOCK);
    FUZZ_CHECK(ImageHolds(image, imageSize, FrameData(frames[i])));
  }
  if (frames.size() > 1) {
    const std::vector<std::uint8_t> first = FrameData(frames[1]);
    FUZZ_CHECK(first.size() == std::min<std::size_t>(128, imageSize));
    FUZZ_CHECK(std::memcmp(image, first.data(), first.size()) == 0);
  }
  if (done) {
    FUZZ_CHECK(frames.size() > 1);
    const std::vector<std::uint8_t> last = FrameData(frames.back());
    FUZZ_CHECK(std::memcmp(image + imageSize - last.size(), last.data(), last.size()) == 0);
  }
}

// Records and a name that differ from input to input, so that a change cannot hide.
void PrepareState(fuzz::Input& in) {
  const std::uint8_t seed = in.byte();
  for (std::size_t i = 0; i < PARAM_RECORD_SIZE; ++i) {
    ParamRecord[i] = std::uint8_t(seed + i);
    bakParam[i] = std::uint8_t(seed ^ i);
  }
  for (std::size_t i = 0; i < CALIB_RECORD_SIZE; ++i) {
    CalibRecord[i] = std::uint8_t(seed * 3 + i);
    bakCalib[i] = std::uint8_t(~seed + i);
  }
  for (std::size_t i = 0; i < INFO_RECORD_SIZE; ++i) InfoRecord[i] = std::uint8_t(seed * 7 + i);
  char name[48] = {};
  const std::size_t length = in.byte() % 41;
  for (std::size_t i = 0; i < length; ++i) name[i] = static_cast<char>('a' + (seed + i) % 26);
  ShowConfigName(name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (platform::InitRunTime(*argc, *argv) != 0) std::abort();
  RegisterCallbacks();
  if (!LoadMainPanel()) std::abort();
  // At exit the panels go first, while the run-time's own tables and the application object are
  // still there (both were made before this is registered).
  std::atexit(platform::CloseRunTime);
  device::ProgramLink().hooks.clock = LinkClock;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t op = in.byte();
  const auto area = static_cast<std::uint16_t>((op >> 1) & 3);  // 0 is not an area
  const bool write = (op & 1) != 0;
  const bool toBackup = (op & 0x10) != 0;
  PrepareState(in);
  const Snapshot before = Snapshot::Now();

  auto owned = std::make_unique<fuzz::FuzzLink>(in);
  currentLink = owned.get();
  device::AdoptLink(std::move(owned), (op & 0x20) != 0);
  if (write)
    CheckWrite(area, before);
  else
    CheckRead(area, toBackup, before);
  device::CloseLink();
  currentLink = nullptr;
  return 0;
}
