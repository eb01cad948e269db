// The controller's three data areas, each kept as its transfer image: the record with every
// 16-bit element high byte first, for PARAM the configuration name at 972..1003, and the image
// checksum at N-2. Optionally kept in a file across runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

struct AreaShape {
  std::uint16_t code;  // 1 PARAM, 2 CALIB, 3 INFO
  const char* name;
  std::size_t recordLength;  // L
  std::size_t imageLength;   // N
};

inline constexpr std::size_t kAreaCount = 3;
inline constexpr std::size_t kParamNameOffset = 972;
inline constexpr std::size_t kParamNameSize = 32;
inline constexpr std::size_t kInfoSerialExtOffset = 8;
inline constexpr std::size_t kInfoSerialNumOffset = 10;
inline constexpr std::size_t kMaxImageLength = 1008;

// The shape of the area with this code, or nullptr.
const AreaShape* FindArea(std::uint16_t code);
// Its stored image (imageLength bytes, checksum in place).
const std::uint8_t* AreaImage(std::uint16_t code);

// 16-bit record checksum: 0xFFFF minus the wrap-around sum of the bytes before the last word.
std::uint16_t RecordChecksum(const std::uint8_t* record, std::size_t recordLength);
// Image checksum: 0xFF minus the 8-bit sum of image bytes 1..L-1.
std::uint8_t ImageChecksum(const std::uint8_t* image, std::size_t recordLength);
// True when the stored record's own checksum word (big-endian) matches its bytes.
bool RecordChecksumValid(std::uint16_t code);

// The areas a fresh controller holds: plausible values, valid record checksums.
void ResetAreas();
// Takes a completely received image; false (nothing stored) when its image checksum is wrong.
bool StoreAreaImage(std::uint16_t code, const std::uint8_t* image);

// Sets the serial number in INFO and the configuration name in PARAM (cut to 31 characters),
// keeping every checksum valid.
void SetSerial(std::uint16_t ext, std::uint16_t num);
void SetDataName(const std::string& name);
std::string DataName();

// The areas file: the three images after a short signature. Load returns false when the file
// does not exist or is not an areas file (the areas are then left as they are); `error` tells
// which.
bool LoadAreas(const std::string& path, std::string& error);
// Written to a temporary file and renamed over the old one, so a crash never leaves half a file.
bool SaveAreas(const std::string& path, std::string& error);

}  // namespace sim
