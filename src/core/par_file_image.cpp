// The parameter file image: header signature, checksum checks and the copy to and from the
// records.
#include "core/par_file_image.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/identity.h"
#include "core/utils.h"

thread_local std::uint8_t ParFileImage[PARFILE_SIZE];

namespace {

constexpr std::size_t kCodeDigits = 4;
constexpr std::size_t kParamLetterAt = 5;
constexpr std::size_t kMagicAt = 14;

void FirmwareCodeDigits(char (&digits)[kCodeDigits]) {
  Itoa(FIRMWARE_CODE, digits, kCodeDigits, 0, 0, '0');
}

struct FilePart {
  std::size_t offset;
  std::uint8_t* record;
  std::size_t size;
  int checksumError;
};

// In the order the checksums are tested. Built at each call: the records are the calling
// thread's own (one link's state per thread), so their addresses are not constants.
std::array<FilePart, 4> Parts() {
  return {{
      {PARFILE_PARAM_OFFSET, ParamRecord, PARAM_RECORD_SIZE, -1},
      {PARFILE_CALIB_OFFSET, CalibRecord, CALIB_RECORD_SIZE, -2},
      {PARFILE_INFO_OFFSET, InfoRecord, INFO_RECORD_SIZE, -3},
      {PARFILE_MASK_OFFSET, ByPassMask, BYPASS_MASK_SIZE, -4},
  }};
}

constexpr const char* kPartNames[] = {"PARAM", "CALIB", "INFO", "bypass mask"};

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
  return text;
}

std::string ChecksumFault(const std::uint8_t* image, std::size_t part) {
  const FilePart p = Parts()[part];
  const std::uint8_t* data = image + p.offset;
  const auto covered = static_cast<std::uint16_t>(p.size - 2);
  const unsigned stored = data[covered] | data[covered + 1] << 8;
  return std::string("the checksum of ") + kPartNames[part] + " (file bytes " +
         std::to_string(p.offset) + " to " + std::to_string(p.offset + p.size - 1) + ") is " +
         Hex4(stored) + ", its bytes give " + Hex4(ParamCheckSum(data, covered));
}

}  // namespace

std::string ParFileImageFault(const std::uint8_t* image) {
  char digits[kCodeDigits];
  FirmwareCodeDigits(digits);
  switch (CheckFileSignature(image)) {
    case 2:
      return "firmware code found \"" +
             EscapedText(std::string(reinterpret_cast<const char*>(image), kCodeDigits)) +
             "\", expected \"" + EscapedText(std::string(digits, kCodeDigits)) + "\"";
    case 3: {
      return "parameter letter found '" +
             EscapedText(std::string(1, static_cast<char>(image[kParamLetterAt]))) +
             "', expected '" + EscapedText(std::string(1, PARAM_VERSION_LETTER)) + "'";
    }
    default:
      break;
  }
  for (std::size_t part = 0; part < Parts().size(); ++part) {
    const FilePart p = Parts()[part];
    if (!RecordCheckSumValid(image + p.offset, p.size)) return ChecksumFault(image, part);
  }
  return "";
}

void SetFileSignature(std::uint8_t* header) {
  char digits[kCodeDigits];
  FirmwareCodeDigits(digits);
  std::memcpy(header, digits, kCodeDigits);
  for (std::size_t i = 0; i < 4; ++i) header[kCodeDigits + i] = VERSION_STRINGS[i][0];
  SetWordLE(header + kMagicAt, PARFILE_MAGIC);
}

int CheckFileSignature(const std::uint8_t* header) {
  char digits[kCodeDigits];
  FirmwareCodeDigits(digits);
  if (std::memcmp(header, digits, kCodeDigits) != 0) return 2;
  if (header[kParamLetterAt] != PARAM_VERSION_LETTER) return 3;
  return 1;
}

int CheckParFileImage(const std::uint8_t* image) {
  const int signature = CheckFileSignature(image);
  if (signature != 1) return signature;
  for (const FilePart& part : Parts()) {
    if (!RecordCheckSumValid(image + part.offset, part.size)) return part.checksumError;
  }
  return 0;
}

void ParFileImageToRecords(const std::uint8_t* image) {
  for (const FilePart& part : Parts()) std::memcpy(part.record, image + part.offset, part.size);
}

void RecordsToParFileImage(std::uint8_t* image) {
  for (const FilePart& part : Parts()) std::memcpy(image + part.offset, part.record, part.size);
  SetFileSignature(image);
}
