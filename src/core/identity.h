// What this tool is and which controller it serves.
#pragma once

#include <cstdint>

// The controller firmware this tool serves: the 16-bit code of every frame, part of the title,
// of the connection check and of the parameter-file header.
inline constexpr std::uint16_t FIRMWARE_CODE = 4;

// Version letters "p", "c", "A", "C"; the second is the parameter-structure version that the
// controller and parameter files must carry.
inline constexpr const char* VERSION_STRINGS[4] = {"p", "c", "A", "C"};
inline constexpr char PARAM_VERSION_LETTER = 'c';

inline constexpr const char* TITLE_PREFIX = "Orvane_USER";
