// The records of a fresh controller, written big-endian straight into the area images (the
// checksum words are left to the caller).
#pragma once

#include <cstdint>

namespace sim {

void WriteDefaultParam(std::uint8_t* record);  // 972 bytes
void WriteDefaultCalib(std::uint8_t* record);  // 60 bytes
void WriteDefaultInfo(std::uint8_t* record);   // 16 bytes, serial 0:1234

inline constexpr const char* kDefaultDataName = "FACTORY";

}  // namespace sim
