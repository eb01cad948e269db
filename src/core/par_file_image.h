// The parameter file image: a 16-byte header, the PARAM, CALIB and INFO records and the bypass
// mask, 1194 bytes with 16-bit values low byte first. Every load and store passes through the one
// long-lived ParFileImage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/records.h"

inline constexpr std::size_t PARFILE_HEADER_SIZE = 16;
inline constexpr std::size_t PARFILE_PARAM_OFFSET = PARFILE_HEADER_SIZE;  // 16
inline constexpr std::size_t PARFILE_CALIB_OFFSET =
    PARFILE_PARAM_OFFSET + PARAM_RECORD_SIZE;  // 988
inline constexpr std::size_t PARFILE_INFO_OFFSET =
    PARFILE_CALIB_OFFSET + CALIB_RECORD_SIZE;                                               // 1048
inline constexpr std::size_t PARFILE_MASK_OFFSET = PARFILE_INFO_OFFSET + INFO_RECORD_SIZE;  // 1064
inline constexpr std::size_t PARFILE_SIZE = PARFILE_MASK_OFFSET + BYPASS_MASK_SIZE;         // 1194

// Header bytes 14 and 15, low byte first (B5 E0); written, never tested.
inline constexpr std::uint16_t PARFILE_MAGIC = 0xE0B5;

// The panel tool's image; other work (orvane-cli, a diff's side) fills an image of its own.
extern std::uint8_t ParFileImage[PARFILE_SIZE];

// Header bytes 0-3: the firmware code as four digits ("0004"); 4-7: the version letters;
// 14-15: PARFILE_MAGIC. Bytes 8-13 are left as they are.
void SetFileSignature(std::uint8_t* header);
// 1 valid, 2 the firmware code digits differ, 3 the parameter version letter (byte 5) differs.
int CheckFileSignature(const std::uint8_t* header);

// A loaded image: 0 valid; 2 or 3 refused by the header (tested first); -1 PARAM, -2 CALIB,
// -3 INFO, -4 bypass mask checksum wrong (tested in that order).
int CheckParFileImage(const std::uint8_t* image);
// Why CheckParFileImage refuses the image, in words: the firmware code or parameter letter found
// beside the one expected, or which part's checksum word does not match its bytes. "" for a
// valid image. The file's own bytes appear as EscapedText shows them.
std::string ParFileImageFault(const std::uint8_t* image);
// Copies the four parts of the image, checksum words included, into the records and the mask
// (without a record set: the program-wide one).
void ParFileImageToRecords(const std::uint8_t* image, UnitRecords& records);
void ParFileImageToRecords(const std::uint8_t* image);
// Copies the records and the mask into the image and sets its signature.
void RecordsToParFileImage(const UnitRecords& records, std::uint8_t* image);
void RecordsToParFileImage(std::uint8_t* image);
