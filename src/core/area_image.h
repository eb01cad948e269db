// The transfer images of the three data areas: the record in the controller's byte order (every
// 16-bit element high byte first), for PARAM the configuration name, and a short trailer with the
// 8-bit image checksum at N - 2. Long-lived, zero at start and never cleared: bytes a write does
// not set go out as the last read left them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/par_table.h"

inline constexpr std::size_t PARAM_IMAGE_SIZE = 1008;
inline constexpr std::size_t CALIB_IMAGE_SIZE = 64;
inline constexpr std::size_t INFO_IMAGE_SIZE = 20;

// PARAM only: the configuration name, at most 31 characters and a zero byte.
inline constexpr std::size_t CONFIG_NAME_OFFSET = 972;
inline constexpr std::size_t CONFIG_NAME_FIELD = 32;
inline constexpr std::size_t CONFIG_NAME_MAX = CONFIG_NAME_FIELD - 1;

// The panel tool's images: parts of the program-wide record set (ProgramRecords).
extern std::uint8_t (&imgParam)[PARAM_IMAGE_SIZE];
extern std::uint8_t (&imgCalib)[CALIB_IMAGE_SIZE];
extern std::uint8_t (&imgInfo)[INFO_IMAGE_SIZE];

struct UnitRecords;

// The transfer image of an area in a record set (without one: the program-wide set) and its
// length N.
std::uint8_t* ImageOfArea(UnitRecords& records, ParArea area);
std::uint8_t* ImageOfArea(ParArea area);
std::size_t ImageSizeOfArea(ParArea area);

// Exchanges the bytes of every 16-bit element the descriptor table lists for the area (0 PARAM,
// 1 CALIB, 2 INFO) within its transfer image; its own inverse. Any other index does nothing.
void SwapParWords(UnitRecords& records, std::uint8_t areaIndex);
void SwapParWords(std::uint8_t areaIndex);

// Fills the area's image for a write: the record, for PARAM the name cut to 31 characters with
// its zero byte, every 16-bit element turned big-endian, and the image checksum at N - 2.
void PrepareWriteImage(UnitRecords& records, ParArea area, const char* configName);
void PrepareWriteImage(ParArea area, const char* configName);

// After the last block of a read: computes the checksum over the record part as received, turns
// the record part back to the tool's byte order and compares the checksum with byte N - 2.
bool UnpackReadImage(UnitRecords& records, ParArea area);
bool UnpackReadImage(ParArea area);

// The PARAM image's name field as text: its 32nd byte is always taken as zero.
void ImageConfigName(const UnitRecords& records, char (&name)[CONFIG_NAME_FIELD]);
void ImageConfigName(char (&name)[CONFIG_NAME_FIELD]);
