// A parameter file of any content and length, loaded as the start-up loads the remembered file:
// the result is the documented one for the first error in the documented order; a refused file
// changes no record, reference copy or mask; a file that loads is stored back byte for byte,
// except the header letters and magic that a store always writes as the tool's own.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/par_files.h"
#include "app/settings.h"
#include "core/records.h"
#include "fuzz_check.h"
#include "platform/ui.h"
#include "scratch_dir.h"

namespace {

constexpr std::size_t kFileSize = 1194;

// The store dialog always chooses the same new file.
class StoreAnswer : public platform::PopupHandler {
 public:
  std::string path;
  void message(const std::string&, const std::string&) override {}
  int confirm(const std::string&, const std::string&) override { return 0; }
  int fileSelect(const platform::FileSelectRequest&, std::string& chosen) override {
    chosen = path;
    return 2;
  }
};

StoreAnswer storeAnswer;
std::string loadPath;

struct Records {
  std::uint8_t param[PARAM_RECORD_SIZE], calib[CALIB_RECORD_SIZE], info[INFO_RECORD_SIZE],
      mask[BYPASS_MASK_SIZE], refParam[PARAM_RECORD_SIZE], refCalib[CALIB_RECORD_SIZE],
      refByPass[BYPASS_MASK_SIZE];
  static Records Now() {
    Records r;
    std::memcpy(r.param, ParamRecord, sizeof r.param);
    std::memcpy(r.calib, CalibRecord, sizeof r.calib);
    std::memcpy(r.info, InfoRecord, sizeof r.info);
    std::memcpy(r.mask, ByPassMask, sizeof r.mask);
    std::memcpy(r.refParam, ::refParam, sizeof r.refParam);
    std::memcpy(r.refCalib, ::refCalib, sizeof r.refCalib);
    std::memcpy(r.refByPass, ::refByPass, sizeof r.refByPass);
    return r;
  }
  bool operator==(const Records& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
  }
};

bool PartValid(const std::uint8_t* file, std::size_t offset, std::size_t size) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < size - 2; ++i) sum += file[offset + i];
  const unsigned stored = file[offset + size - 2] | file[offset + size - 1] << 8;
  return ((0xFFFFu - sum) & 0xFFFFu) == stored;
}

// What loading these bytes must give: the header first, then the checksums in their order.
int ExpectedLoad(const std::uint8_t* file, std::size_t size) {
  if (size < kFileSize) return -5;
  if (std::memcmp(file, "0004", 4) != 0) return 2;
  if (file[5] != 'c') return 3;
  if (!PartValid(file, 16, 972)) return -1;
  if (!PartValid(file, 988, 60)) return -2;
  if (!PartValid(file, 1048, 16)) return -3;
  if (!PartValid(file, 1064, 130)) return -4;
  return 0;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CheckLoaded(const std::uint8_t* file) {
  FUZZ_CHECK(std::memcmp(ParamRecord, file + 16, PARAM_RECORD_SIZE) == 0);
  FUZZ_CHECK(std::memcmp(CalibRecord, file + 988, CALIB_RECORD_SIZE) == 0);
  FUZZ_CHECK(std::memcmp(InfoRecord, file + 1048, INFO_RECORD_SIZE) == 0);
  FUZZ_CHECK(std::memcmp(ByPassMask, file + 1064, BYPASS_MASK_SIZE) == 0);
  FUZZ_CHECK(std::memcmp(refParam, ParamRecord, PARAM_RECORD_SIZE) == 0);
  FUZZ_CHECK(std::memcmp(refCalib, CalibRecord, CALIB_RECORD_SIZE) == 0);
  FUZZ_CHECK(std::memcmp(refByPass, ByPassMask, BYPASS_MASK_SIZE) == 0);
  FUZZ_CHECK(loadPath == InitData.lastParFile);
}

void CheckStoredBack(const std::uint8_t* file) {
  std::filesystem::remove(storeAnswer.path);
  FUZZ_CHECK(StorePar() == 1);
  std::vector<std::uint8_t> expected(file, file + kFileSize);
  expected[4] = 'p';
  expected[6] = 'A';
  expected[7] = 'C';
  expected[14] = 0xB5;
  expected[15] = 0xE0;
  FUZZ_CHECK(ReadFile(storeAnswer.path) == expected);
  FUZZ_CHECK(storeAnswer.path == InitData.lastParFile);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetProjectDirForTesting(fuzz::ScratchDir());
  loadPath = fuzz::ScratchDir() + "/set.prd";
  storeAnswer.path = fuzz::ScratchDir() + "/stored.prd";
  platform::SetPopupHandler(&storeAnswer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFile(loadPath, data, size);
  std::strcpy(InitData.lastParFile, loadPath.c_str());
  const Records before = Records::Now();

  const int result = LoadPar(false);
  FUZZ_CHECK(result == ExpectedLoad(data, size));
  if (result != 0) {
    FUZZ_CHECK(Records::Now() == before);
    FUZZ_CHECK(InitData.lastParFile == (result == -5 ? std::string() : loadPath));
    return 0;
  }
  CheckLoaded(data);
  CheckStoredBack(data);
  return 0;
}
