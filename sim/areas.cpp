/*
 * Keeps the three data areas as static byte images and maintains two checksums in each: a 16-bit
 * record checksum in the record's last word and an 8-bit image checksum at imageLength - 2. Every
 * setter writes into an image and then reseals it, with SealRecord after changes to the record
 * body and SealImage after changes only the image checksum needs to cover. ResetAreas builds the
 * defaults, StoreAreaImage accepts received images, and LoadAreas and SaveAreas move all three
 * images together to and from one file.
 */
#include "areas.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "area_defaults.h"
#include "wire_bytes.h"

namespace sim {
namespace {

constexpr AreaShape kShapes[kAreaCount] = {
    {1, "PARAM", 972, 1008},
    {2, "CALIB", 60, 64},
    {3, "INFO", 16, 20},
};

std::uint8_t paramImage[1008];
std::uint8_t calibImage[64];
std::uint8_t infoImage[20];
std::uint8_t* const kImages[kAreaCount] = {paramImage, calibImage, infoImage};

constexpr char kFileSignature[8] = {'O', 'R', 'V', 'S', 'I', 'M', 'A', '1'};
// The file is the signature followed by the three images back to back in code order, 1100 bytes in
// all.
constexpr std::size_t kFileSize = sizeof(kFileSignature) + 1008 + 64 + 20;

// There is no range check here, so callers pass a code that FindArea accepts, 1 to 3.
std::uint8_t* MutableImage(std::uint16_t code) {
  return kImages[code - 1];
}

void SealImage(std::uint16_t code) {
  const AreaShape& shape = *FindArea(code);
  std::uint8_t* image = MutableImage(code);
  image[shape.imageLength - 2] = ImageChecksum(image, shape.recordLength);
}

// The record checksum word lies inside bytes 1..L-1, which the image checksum covers, so the image
// is resealed after it is written.
void SealRecord(std::uint16_t code) {
  const AreaShape& shape = *FindArea(code);
  std::uint8_t* image = MutableImage(code);
  PutBe16(image + shape.recordLength - 2, RecordChecksum(image, shape.recordLength));
  SealImage(code);
}

// Loops over partial writes and retries on EINTR. A write returning 0 counts as failure, so the
// loop cannot spin.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

const AreaShape* FindArea(std::uint16_t code) {
  return code >= 1 && code <= kAreaCount ? &kShapes[code - 1] : nullptr;
}

const std::uint8_t* AreaImage(std::uint16_t code) {
  return MutableImage(code);
}

// Skips the last word because it holds the checksum itself. A 4-byte record starting 1, 2 sums to
// 3 and gives 0xFFFC.
std::uint16_t RecordChecksum(const std::uint8_t* record, std::size_t recordLength) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i + 2 < recordLength; ++i)
    sum = static_cast<std::uint16_t>(sum + record[i]);
  return static_cast<std::uint16_t>(0xFFFF - sum);
}

std::uint8_t ImageChecksum(const std::uint8_t* image, std::size_t recordLength) {
  std::uint8_t sum = 0;
  // Starts at index 1, so byte 0 is outside the sum. For PARAM the name at 972 and beyond is
  // outside it too, since the sum stops at L - 1 = 971.
  for (std::size_t i = 1; i < recordLength; ++i) sum = static_cast<std::uint8_t>(sum + image[i]);
  return static_cast<std::uint8_t>(0xFF - sum);
}

bool RecordChecksumValid(std::uint16_t code) {
  const AreaShape& shape = *FindArea(code);
  const std::uint8_t* image = AreaImage(code);
  return GetBe16(image + shape.recordLength - 2) == RecordChecksum(image, shape.recordLength);
}

void ResetAreas() {
  for (const AreaShape& shape : kShapes)
    std::memset(MutableImage(shape.code), 0, shape.imageLength);
  WriteDefaultParam(paramImage);
  WriteDefaultCalib(calibImage);
  WriteDefaultInfo(infoImage);
  SetDataName(kDefaultDataName);
  // Sealed last, after the data name is set, so both checksums cover the final bytes.
  for (const AreaShape& shape : kShapes) SealRecord(shape.code);
}

bool StoreAreaImage(std::uint16_t code, const std::uint8_t* image) {
  const AreaShape* shape = FindArea(code);
  if (shape == nullptr) return false;
  if (image[shape->imageLength - 2] != ImageChecksum(image, shape->recordLength)) return false;
  std::uint8_t* stored = MutableImage(code);
  std::memcpy(stored, image, shape->recordLength);
  // For PARAM the name lies past recordLength, so it is copied separately. The stored bytes
  // between the name and the checksum are kept as they were.
  if (code == 1) std::memcpy(stored + kParamNameOffset, image + kParamNameOffset, kParamNameSize);
  SealImage(code);
  return true;
}

void SetSerial(std::uint16_t ext, std::uint16_t num) {
  PutBe16(infoImage + kInfoSerialExtOffset, ext);
  PutBe16(infoImage + kInfoSerialNumOffset, num);
  SealRecord(3);
}

void SetDataName(const std::string& name) {
  std::uint8_t* field = paramImage + kParamNameOffset;
  std::memset(field, 0, kParamNameSize);
  std::memcpy(field, name.data(), std::min(name.size(), kParamNameSize - 1));
  SealImage(1);
}

std::string DataName() {
  const char* field = reinterpret_cast<const char*>(paramImage + kParamNameOffset);
  return std::string(field, strnlen(field, kParamNameSize));
}

bool LoadAreas(const std::string& path, std::string& error) {
  error.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (errno != ENOENT) error = path + ": " + std::strerror(errno);
    return false;
  }
  // Holds one byte more than a valid file, so a longer file reads kFileSize + 1 bytes and fails
  // the size test.
  std::uint8_t bytes[kFileSize + 1];
  const std::size_t got = std::fread(bytes, 1, sizeof(bytes), file);
  std::fclose(file);
  if (got != kFileSize || std::memcmp(bytes, kFileSignature, sizeof(kFileSignature)) != 0) {
    error = path + ": not an areas file of this simulator";
    return false;
  }
  const std::uint8_t* image = bytes + sizeof(kFileSignature);
  // Every image is checked before any is copied, so a bad file leaves all areas as they were.
  for (const AreaShape& shape : kShapes) {
    if (image[shape.imageLength - 2] != ImageChecksum(image, shape.recordLength)) {
      error = path + ": the " + shape.name + " image does not check";
      return false;
    }
    image += shape.imageLength;
  }
  image = bytes + sizeof(kFileSignature);
  for (const AreaShape& shape : kShapes) {
    std::memcpy(MutableImage(shape.code), image, shape.imageLength);
    image += shape.imageLength;
  }
  return true;
}

bool SaveAreas(const std::string& path, std::string& error) {
  std::uint8_t bytes[kFileSize];
  std::memcpy(bytes, kFileSignature, sizeof(kFileSignature));
  std::uint8_t* out = bytes + sizeof(kFileSignature);
  for (const AreaShape& shape : kShapes) {
    std::memcpy(out, AreaImage(shape.code), shape.imageLength);
    out += shape.imageLength;
  }
  const std::string temp = path + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The data is synced before close and rename so the renamed file holds its contents. On any
  // failure the temporary file is removed and errno names the cause.
  bool ok = fd >= 0 && WriteAll(fd, bytes, sizeof(bytes)) && fsync(fd) == 0;
  if (fd >= 0) ok = (close(fd) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    error = path + ": " + std::strerror(errno);
    unlink(temp.c_str());
  }
  return ok;
}

}  // namespace sim
