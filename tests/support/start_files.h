// The files a start-up reads, written as the tests need them: a valid parameter file and the
// settings file that names it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// A valid parameter file: header "0004pcAC", every record zero with its checksum word FF FF.
inline std::vector<std::uint8_t> ZeroParFile() {
  std::vector<std::uint8_t> file(1194, 0);
  const char header[] = "0004pcAC";
  std::copy(header, header + 8, file.begin());
  for (std::size_t checksumAt : {986u, 1046u, 1062u, 1192u}) {
    file[checksumAt] = 0xFF;
    file[checksumAt + 1] = 0xFF;
  }
  return file;
}

// velkaris.ini: comPort 0, then the path, zero-filled to 260 bytes.
inline std::vector<std::uint8_t> SettingsNaming(const std::string& lastParFile) {
  std::vector<std::uint8_t> file(262, 0);
  std::copy(lastParFile.begin(), lastParFile.end(), file.begin() + 2);
  return file;
}

}  // namespace testing_support
