// The parameter file image: header signature, checksum checks and the copy to and from the
// records.
#include "core/par_file_image.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/identity.h"
#include "core/unit_records.h"
#include "core/utils.h"

// Zero-filled at program start, being a namespace-scope array.
std::uint8_t ParFileImage[PARFILE_SIZE];

namespace {

// Header layout: bytes 0-3 hold the firmware code digits, byte 5 is the second of the four version
// letters SetFileSignature writes at 4-7, and bytes 14-15 hold the magic word.
constexpr std::size_t kCodeDigits = 4;
constexpr std::size_t kParamLetterAt = 5;
constexpr std::size_t kMagicAt = 14;

// The buffer has no room for a terminator, so every use goes by kCodeDigits: memcpy, memcmp and
// std::string with an explicit size.
void FirmwareCodeDigits(char (&digits)[kCodeDigits]) {
  Itoa(FIRMWARE_CODE, digits, kCodeDigits, 0, 0, '0');
}

// The size includes the part's trailing checksum word; checksumError is what CheckParFileImage
// returns when that part's word is wrong.
struct FilePart {
  std::size_t offset;
  std::size_t size;
  int checksumError;
};

// In the order the checksums are tested.
constexpr std::array<FilePart, 4> kParts = {{
    {PARFILE_PARAM_OFFSET, PARAM_RECORD_SIZE, -1},
    {PARFILE_CALIB_OFFSET, CALIB_RECORD_SIZE, -2},
    {PARFILE_INFO_OFFSET, INFO_RECORD_SIZE, -3},
    {PARFILE_MASK_OFFSET, BYPASS_MASK_SIZE, -4},
}};

// The record of a record set that part `part` of the image holds.
template <typename Records>
auto* RecordOfPart(Records& records, std::size_t part) {
  // Part numbers follow kParts, and 3 or any larger number gives the mask. Being a template, it
  // also serves a const record set when copying into the image.
  switch (part) {
    case 0:
      return &records.param[0];
    case 1:
      return &records.calib[0];
    case 2:
      return &records.info[0];
    default:
      return &records.mask[0];
  }
}

constexpr const char* kPartNames[] = {"PARAM", "CALIB", "INFO", "bypass mask"};

// Masking to 16 bits keeps the text at "0x" plus four digits and the terminator, which fits
// text[8].
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
  return text;
}

// The checksum word is the part's last two bytes, low byte first, taken over the bytes before it.
// For CALIB (offset 988, size 60), covered is 58, the word sits at file bytes 1046-1047, and the
// text names bytes 988 to 1047.
std::string ChecksumFault(const std::uint8_t* image, std::size_t part) {
  const FilePart& p = kParts[part];
  const std::uint8_t* data = image + p.offset;
  const auto covered = static_cast<std::uint16_t>(p.size - 2);
  const unsigned stored = data[covered] | data[covered + 1] << 8;
  return std::string("the checksum of ") + kPartNames[part] + " (file bytes " +
         std::to_string(p.offset) + " to " + std::to_string(p.offset + p.size - 1) + ") is " +
         Hex4(stored) + ", its bytes give " + Hex4(ParamCheckSum(data, covered));
}

}  // namespace

// Tests in the same order as CheckParFileImage, so the words describe the very code that function
// returns.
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
  for (std::size_t part = 0; part < kParts.size(); ++part) {
    const FilePart& p = kParts[part];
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
  // The digits are tested before the letter, so an image wrong in both gives 2. The other version
  // letters and the magic word are not looked at.
  if (std::memcmp(header, digits, kCodeDigits) != 0) return 2;
  if (header[kParamLetterAt] != PARAM_VERSION_LETTER) return 3;
  return 1;
}

int CheckParFileImage(const std::uint8_t* image) {
  const int signature = CheckFileSignature(image);
  if (signature != 1) return signature;
  for (const FilePart& part : kParts) {
    if (!RecordCheckSumValid(image + part.offset, part.size)) return part.checksumError;
  }
  return 0;
}

// Nothing here tests the signature or checksums; the image is copied as it stands.
void ParFileImageToRecords(const std::uint8_t* image, UnitRecords& records) {
  for (std::size_t part = 0; part < kParts.size(); ++part)
    std::memcpy(RecordOfPart(records, part), image + kParts[part].offset, kParts[part].size);
}

void ParFileImageToRecords(const std::uint8_t* image) {
  ParFileImageToRecords(image, ProgramRecords());
}

void RecordsToParFileImage(const UnitRecords& records, std::uint8_t* image) {
  for (std::size_t part = 0; part < kParts.size(); ++part)
    std::memcpy(image + kParts[part].offset, RecordOfPart(records, part), kParts[part].size);
  // The header writes stay below byte 16, where the parts start. Checksum words are taken from the
  // records as they are and are not recomputed here.
  SetFileSignature(image);
}

void RecordsToParFileImage(std::uint8_t* image) {
  RecordsToParFileImage(ProgramRecords(), image);
}
