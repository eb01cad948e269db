// The transfer images: byte order of the 16-bit elements, the configuration name field and the
// 8-bit image checksum.
#include "core/area_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/records.h"

namespace {

void FillPattern(std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
}

struct SwapCase {
  ParArea area;
  std::size_t offset;  // first byte of a pair
  bool swapped;
};

TEST(TransferImage, SwapParWordsTurnsExactlyTheTabledWords) {
  const SwapCase cases[] = {
      {PAR_AREA_PARAM, 0, false},    // RINGmodeSelection, TBresetByFreq
      {PAR_AREA_PARAM, 6, true},     // NUMminVac
      {PAR_AREA_PARAM, 8, true},     // TABiAcMax[0]
      {PAR_AREA_PARAM, 14, true},    // TABiAcMax[3]
      {PAR_AREA_PARAM, 92, false},   // TBpwmDoublePulse, NUMpwmDelayOn
      {PAR_AREA_PARAM, 404, true},   // TABpwmSinTable_V50[127]
      {PAR_AREA_PARAM, 738, false},  // STRinverter
      {PAR_AREA_PARAM, 836, false},  // NUMintSyncCoarse, NUMpwmSyncPoints
      {PAR_AREA_PARAM, 874, false},  // TABpar_spare
      {PAR_AREA_PARAM, 970, true},   // NUMparChecksum
      {PAR_AREA_CALIB, 4, false},    // the two centre-offset toggles
      {PAR_AREA_CALIB, 22, true},    // NUMvBusRef
      {PAR_AREA_CALIB, 24, false},   // NUMvBusRegVout, NUMvBusRegMeas
      {PAR_AREA_CALIB, 58, true},    // NUMcalChecksum
      {PAR_AREA_INFO, 0, true},      // NUMproductCode
      {PAR_AREA_INFO, 2, false},     // NUMproductVer, STRproductDevRev
      {PAR_AREA_INFO, 12, false},    // TABinfo_spare
      {PAR_AREA_INFO, 14, true},     // NUMinfoChecksum
  };
  // 16-bit elements per area: 408 in PARAM, 14 in CALIB, 4 in INFO.
  const std::size_t words[] = {408, 14, 4};
  for (ParArea area : {PAR_AREA_PARAM, PAR_AREA_CALIB, PAR_AREA_INFO}) {
    std::uint8_t* image = ImageOfArea(area);
    const std::size_t size = ImageSizeOfArea(area);
    FillPattern(image, size);
    std::uint8_t before[1008];
    std::memcpy(before, image, size);
    SwapParWords(area);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < size; ++i) changed += image[i] != before[i];
    EXPECT_EQ(changed, 2 * words[area]) << "area " << int{area};
    for (const SwapCase& c : cases) {
      if (c.area != area) continue;
      const bool swapped =
          image[c.offset] == before[c.offset + 1] && image[c.offset + 1] == before[c.offset];
      EXPECT_EQ(swapped, c.swapped) << "area " << int{area} << " offset " << c.offset;
    }
    SwapParWords(area);
    EXPECT_EQ(std::memcmp(image, before, size), 0);
  }
  EXPECT_EQ(ImageSizeOfArea(PAR_AREA_PARAM), 1008u);
  EXPECT_EQ(ImageSizeOfArea(PAR_AREA_CALIB), 64u);
  EXPECT_EQ(ImageSizeOfArea(PAR_AREA_INFO), 20u);
}

TEST(TransferImage, WriteImageOfCalibDefaults) {
  InitParData();
  UpdateCheckSums();
  PrepareWriteImage(PAR_AREA_CALIB, "ignored");
  // NUMvBusRef 3280, NUMvAcNmrMul 1, NUMvAcDenShift 8 and the checksum 0xFF1A, high byte first.
  EXPECT_EQ(imgCalib[22], 0x0C);
  EXPECT_EQ(imgCalib[23], 0xD0);
  EXPECT_EQ(imgCalib[28], 0x00);
  EXPECT_EQ(imgCalib[29], 0x01);
  EXPECT_EQ(imgCalib[30], 0x08);
  EXPECT_EQ(imgCalib[58], 0xFF);
  EXPECT_EQ(imgCalib[59], 0x1A);
  // 0xFF minus (0C + D0 + 01 + 08 + FF + 1A = 0x1FE) mod 256.
  EXPECT_EQ(imgCalib[62], 0x01);
  EXPECT_EQ(CalibRecord[22], 0xD0);  // the record itself keeps its byte order
}

TEST(TransferImage, NameIsCutTo31AndTheRestOfTheFieldStays) {
  InitParData();
  std::memset(imgParam + CONFIG_NAME_OFFSET, 0x55, CONFIG_NAME_FIELD);
  PrepareWriteImage(PAR_AREA_PARAM, "ab");
  EXPECT_EQ(std::memcmp(imgParam + 972, "ab", 3), 0);
  EXPECT_EQ(imgParam[975], 0x55);
  EXPECT_EQ(imgParam[1003], 0x55);

  const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  PrepareWriteImage(PAR_AREA_PARAM, forty.c_str());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(imgParam + 972)), forty.substr(0, 31));
  EXPECT_EQ(imgParam[1003], 0);

  // A received field without any zero byte is taken as its first 31 characters.
  std::memset(imgParam + CONFIG_NAME_OFFSET, 'x', CONFIG_NAME_FIELD);
  char name[CONFIG_NAME_FIELD];
  ImageConfigName(name);
  EXPECT_EQ(std::string(name), std::string(31, 'x'));
}

TEST(TransferImage, ChecksumIgnoresByteZeroAndTheName) {
  InitParData();
  UpdateCheckSums();
  PrepareWriteImage(PAR_AREA_PARAM, "first");
  const std::uint8_t sum = imgParam[1006];
  ParamRecord[0] = 1;
  PrepareWriteImage(PAR_AREA_PARAM, "another name");
  EXPECT_EQ(imgParam[1006], sum);
  ParamRecord[1] = 1;
  PrepareWriteImage(PAR_AREA_PARAM, "another name");
  EXPECT_EQ(imgParam[1006], static_cast<std::uint8_t>(sum - 1));
  InitParData();
}

TEST(TransferImage, ReceivedImageIsCheckedAndTurnedBack) {
  InitParData();
  UpdateCheckSums();
  PrepareWriteImage(PAR_AREA_CALIB, "");
  std::uint8_t received[64];
  std::memcpy(received, imgCalib, sizeof received);

  EXPECT_TRUE(UnpackReadImage(PAR_AREA_CALIB));
  EXPECT_EQ(std::memcmp(imgCalib, CalibRecord, CALIB_RECORD_SIZE), 0);

  struct Damage {
    std::size_t at;
    bool accepted;
  };
  for (const Damage& d : {Damage{0, true}, Damage{1, false}, Damage{59, false}, Damage{60, true},
                          Damage{62, false}, Damage{63, true}}) {
    std::memcpy(imgCalib, received, sizeof received);
    imgCalib[d.at] ^= 0x10;
    EXPECT_EQ(UnpackReadImage(PAR_AREA_CALIB), d.accepted) << "byte " << d.at;
  }
}

}  // namespace
