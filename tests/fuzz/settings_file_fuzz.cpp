// A settings file of any content and length: a file of at least 262 bytes gives the port and the
// path of its first 262 (cut at the field's end when it has no terminator), a shorter one the
// defaults; the path read is always terminated inside its field, and writing the settings back
// reproduces the record.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings.h"
#include "fuzz_check.h"
#include "platform/ui.h"
#include "scratch_dir.h"

namespace {

constexpr std::size_t kFileSize = 262;
std::string iniPath;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetProjectDirForTesting(fuzz::ScratchDir());
  iniPath = fuzz::ScratchDir() + "/velkaris.ini";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(iniPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Whatever the last input left must not leak into this one.
  std::memset(&InitData, 0xA5, sizeof InitData);
  ReadInitFile();

  const char* path = InitData.lastParFile;
  FUZZ_CHECK(std::memchr(path, '\0', sizeof InitData.lastParFile) != nullptr);
  if (size < kFileSize) {
    FUZZ_CHECK(InitData.comPort == 0);
    FUZZ_CHECK(path[0] == '\0');
    return 0;
  }
  FUZZ_CHECK(InitData.comPort == static_cast<std::int16_t>(data[0] | data[1] << 8));
  FUZZ_CHECK(std::memcmp(path, data + 2, kFileSize - 3) == 0);
  FUZZ_CHECK(path[kFileSize - 3] == '\0');

  WriteInitFile();
  std::vector<std::uint8_t> expected(data, data + kFileSize);
  expected[kFileSize - 1] = 0;  // the one byte a path without terminator loses
  FUZZ_CHECK(ReadFile(iniPath) == expected);
  return 0;
}
