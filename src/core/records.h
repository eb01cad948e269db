// The PARAM, CALIB and INFO records, the bypass mask, their reference copies and the backup
// copies: single program-wide byte images, 16-bit elements low byte first, each ending in its
// 16-bit checksum word.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t PARAM_RECORD_SIZE = 972;
inline constexpr std::size_t CALIB_RECORD_SIZE = 60;
inline constexpr std::size_t INFO_RECORD_SIZE = 16;
inline constexpr std::size_t BYPASS_MASK_SIZE =
    130;  // 128 flags, one per descriptor row, + checksum

// Area codes on the wire and in the transfer, backup and bypass calls: the descriptor table's
// area plus one.
enum AreaCode : std::uint16_t { AREA_PARAM = 1, AREA_CALIB = 2, AREA_INFO = 3 };

struct UnitRecords;

// The panel tool's records: parts of its record set (ProgramRecords). Work on another unit (a
// unit of orvane-cli, a diff's side, Compare) fills a UnitRecords of its own instead.
extern std::uint8_t (&ParamRecord)[PARAM_RECORD_SIZE];
extern std::uint8_t (&CalibRecord)[CALIB_RECORD_SIZE];
extern std::uint8_t (&InfoRecord)[INFO_RECORD_SIZE];
extern std::uint8_t (&ByPassMask)[BYPASS_MASK_SIZE];

// The state last started with, loaded or stored; compared by the panel's unsaved-changes check.
extern std::uint8_t refParam[PARAM_RECORD_SIZE];
extern std::uint8_t refCalib[CALIB_RECORD_SIZE];
extern std::uint8_t refByPass[BYPASS_MASK_SIZE];

// The controller's own PARAM and CALIB areas, secured before a send with bypass flags.
extern std::uint8_t (&bakParam)[PARAM_RECORD_SIZE];
extern std::uint8_t (&bakCalib)[CALIB_RECORD_SIZE];

// 0xFFFF minus the wrap-around 16-bit sum of the first `length` bytes.
std::uint16_t ParamCheckSum(const std::uint8_t* data, std::uint16_t length);
// Reads / writes a 16-bit word low byte first.
std::uint16_t GetWordLE(const std::uint8_t* at);
void SetWordLE(std::uint8_t* at, std::uint16_t value);
// True when the record's last word is the checksum of the bytes before it.
bool RecordCheckSumValid(const std::uint8_t* record, std::size_t size);

// Writes every row's default into the three records (checksum words become 0).
void InitParData();
// Recomputes the checksum words of PARAM, CALIB, INFO and the mask, in that order; true when at
// least one stored word changed.
bool UpdateCheckSums(UnitRecords& records);
bool UpdateCheckSums();    // of the program-wide records
void CopyParRefData();     // PARAM -> refParam, CALIB -> refCalib
void CopyByPassRefData();  // mask -> refByPass
void InitRefData();        // both of the above
