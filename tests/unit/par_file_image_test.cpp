// The parameter file image: header signature, the checks of a loaded image and the copy to and
// from the records.
#include "core/par_file_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/records.h"

namespace {

// A consistent set: the defaults with their checksums, one bypass flag and an INFO serial.
void PrepareRecords() {
  InitParData();
  std::memset(ByPassMask, 0, BYPASS_MASK_SIZE);
  ByPassMask[9] = 1;
  // INFO byte 10 holds the low byte of productSerialNum, so the image carries a non-default
  // serial.
  InfoRecord[10] = 0x39;
  // The checksums are recomputed last, so every record matches its checksum and the whole image
  // checks as valid.
  UpdateCheckSums();
}

TEST(ParFileImage, SignatureBytes) {
  std::uint8_t header[16];
  // The 0x77 fill shows that bytes 8 to 13 are left alone while bytes 14 and 15 are written.
  std::memset(header, 0x77, sizeof header);
  SetFileSignature(header);
  const std::uint8_t expected[16] = {'0',  '0',  '0',  '4',  'p',  'c',  'A',  'C',
                                     0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0xB5, 0xE0};
  EXPECT_EQ(std::memcmp(header, expected, sizeof header), 0);
  EXPECT_EQ(CheckFileSignature(header), 1);
}

TEST(ParFileImage, SignatureIsTestedOnCodeDigitsThenParameterLetter) {
  struct Case {
    const char* bytes;
    int result;
  };
  // 1 is good, 2 means a code digit in bytes 0 to 3 differs, and 3 means byte 5 differs. Digits
  // are tested first, so both wrong gives 2, and bytes 4, 6 and 7 are not tested.
  const Case cases[] = {{"0004pcAC", 1}, {"0005pcAC", 2}, {"0004pdAC", 3}, {"0005pdAC", 2},
                        {"0004xcZZ", 1}, {" 004pcAC", 2}, {"4000pcAC", 2}};
  for (const Case& c : cases) {
    std::uint8_t header[16] = {};
    std::memcpy(header, c.bytes, 8);
    EXPECT_EQ(CheckFileSignature(header), c.result) << c.bytes;
  }
}

TEST(ParFileImage, PartsLieAtTheirFileOffsets) {
  // 16 header + 972 PARAM + 60 CALIB + 16 INFO + 130 mask = 1194. The parts therefore start at 16,
  // 988, 1048 and 1064, and each checksum word is the last two bytes of its record.
  EXPECT_EQ(PARFILE_SIZE, 1194u);
  PrepareRecords();
  ParamRecord[0] = 0x11;
  CalibRecord[0] = 0x22;
  InfoRecord[0] = 0x33;
  ByPassMask[0] = 0x44;
  std::uint8_t image[1194];
  std::memset(image, 0x66, sizeof image);
  RecordsToParFileImage(image);
  EXPECT_EQ(image[16], 0x11);
  EXPECT_EQ(image[988], 0x22);
  EXPECT_EQ(image[1048], 0x33);
  EXPECT_EQ(image[1064], 0x44);
  EXPECT_EQ(image[1073], 1);  // the flag of row 9
  EXPECT_EQ(std::memcmp(image + 986, ParamRecord + 970, 2), 0);
  EXPECT_EQ(std::memcmp(image + 1046, CalibRecord + 58, 2), 0);
  EXPECT_EQ(std::memcmp(image + 1062, InfoRecord + 14, 2), 0);
  EXPECT_EQ(std::memcmp(image + 1192, ByPassMask + 128, 2), 0);
  EXPECT_EQ(std::memcmp(image, "0004pcAC", 8), 0);
  EXPECT_EQ(image[8], 0x66);  // reserved header bytes are left alone
  EXPECT_EQ(image[13], 0x66);
}

TEST(ParFileImage, StoredImageLoadsBackExactly) {
  PrepareRecords();
  std::uint8_t image[1194] = {};
  RecordsToParFileImage(image);
  std::uint8_t param[972], calib[60], info[16], mask[130];
  std::memcpy(param, ParamRecord, sizeof param);
  std::memcpy(calib, CalibRecord, sizeof calib);
  std::memcpy(info, InfoRecord, sizeof info);
  std::memcpy(mask, ByPassMask, sizeof mask);

  EXPECT_EQ(CheckParFileImage(image), 0);
  // The records are zeroed so any byte the load fails to write shows up in the comparison.
  std::memset(ParamRecord, 0, sizeof param);
  std::memset(CalibRecord, 0, sizeof calib);
  std::memset(InfoRecord, 0, sizeof info);
  std::memset(ByPassMask, 0, sizeof mask);
  ParFileImageToRecords(image);
  EXPECT_EQ(std::memcmp(ParamRecord, param, sizeof param), 0);
  EXPECT_EQ(std::memcmp(CalibRecord, calib, sizeof calib), 0);
  EXPECT_EQ(std::memcmp(InfoRecord, info, sizeof info), 0);
  EXPECT_EQ(std::memcmp(ByPassMask, mask, sizeof mask), 0);
}

TEST(ParFileImage, LoadedImageChecksInOrder) {
  struct Case {
    const char* what;
    std::string header;      // bytes 0 to 7, "" to keep the good ones
    std::size_t damaged[2];  // file offsets to flip, 0 for none
    int result;
  };
  // Checking stops at the first fault, in the order signature, PARAM, CALIB, INFO, mask. A bad
  // header therefore wins over checksum damage, and CALIB is reported before INFO.
  const Case cases[] = {
      {"valid", "", {0, 0}, 0},
      {"firmware digits, bad checksums too", "0005pcAC", {20, 1000}, 2},
      {"parameter letter", "0004pdAC", {0, 0}, 3},
      {"byte 4 is not tested", "0004qcAC", {0, 0}, 0},
      {"PARAM checksum word", "", {986, 0}, -1},
      {"PARAM data", "", {16, 0}, -1},
      {"CALIB and INFO", "", {990, 1050}, -2},
      {"INFO", "", {1062, 0}, -3},
      {"mask flag", "", {1064, 0}, -4},
      {"mask checksum word", "", {1193, 0}, -4},
  };
  PrepareRecords();
  for (const Case& c : cases) {
    // The image is rebuilt for each case so damage does not carry over.
    std::uint8_t image[1194] = {};
    RecordsToParFileImage(image);
    if (!c.header.empty()) std::memcpy(image, c.header.data(), 8);
    for (std::size_t at : c.damaged) {
      // This flips the low bit. Offset 0 means none, which works because no case damages the first
      // signature byte.
      if (at != 0) image[at] ^= 0x01;
    }
    EXPECT_EQ(CheckParFileImage(image), c.result) << c.what;
  }
}

}  // namespace
