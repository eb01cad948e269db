// The transfer images and the byte-order and checksum work around a block transfer.
#include "core/area_image.h"

#include <cstring>

#include "core/utils.h"

thread_local std::uint8_t imgParam[PARAM_IMAGE_SIZE];
thread_local std::uint8_t imgCalib[CALIB_IMAGE_SIZE];
thread_local std::uint8_t imgInfo[INFO_IMAGE_SIZE];

std::uint8_t* ImageOfArea(ParArea area) {
  switch (area) {
    case PAR_AREA_PARAM:
      return imgParam;
    case PAR_AREA_CALIB:
      return imgCalib;
    case PAR_AREA_INFO:
      return imgInfo;
  }
  return nullptr;
}

std::size_t ImageSizeOfArea(ParArea area) {
  switch (area) {
    case PAR_AREA_PARAM:
      return PARAM_IMAGE_SIZE;
    case PAR_AREA_CALIB:
      return CALIB_IMAGE_SIZE;
    case PAR_AREA_INFO:
      return INFO_IMAGE_SIZE;
  }
  return 0;
}

void SwapParWords(std::uint8_t areaIndex) {
  if (areaIndex > PAR_AREA_INFO) return;
  std::uint8_t* image = ImageOfArea(static_cast<ParArea>(areaIndex));
  for (const ParDescriptor& row : ParTable) {
    if (row.area != areaIndex || row.size != 2) continue;
    std::uint8_t* at = image + row.offset;
    const int elements = row.count > 0 ? row.count : 1;
    for (int i = 0; i < elements; ++i, at += 2) {
      const std::uint16_t word = Swap16(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
      at[0] = static_cast<std::uint8_t>(word);
      at[1] = static_cast<std::uint8_t>(word >> 8);
    }
  }
}

void PrepareWriteImage(ParArea area, const char* configName) {
  std::uint8_t* image = ImageOfArea(area);
  const std::size_t recordSize = RecordSizeOfArea(area);
  if (area == PAR_AREA_PARAM) {
    // Only the name and its zero byte are written; the rest of the field goes out as it stands.
    std::size_t length = 0;
    while (length < CONFIG_NAME_MAX && configName[length] != 0) ++length;
    std::memcpy(image + CONFIG_NAME_OFFSET, configName, length);
    image[CONFIG_NAME_OFFSET + length] = 0;
  }
  std::memcpy(image, RecordOfArea(area), recordSize);
  SwapParWords(area);
  image[ImageSizeOfArea(area) - 2] = GetChecksum(image, static_cast<std::uint32_t>(recordSize));
}

bool UnpackReadImage(ParArea area) {
  const std::uint8_t* image = ImageOfArea(area);
  const std::uint8_t sum = GetChecksum(image, static_cast<std::uint32_t>(RecordSizeOfArea(area)));
  SwapParWords(area);
  return image[ImageSizeOfArea(area) - 2] == sum;
}

void ImageConfigName(char (&name)[CONFIG_NAME_FIELD]) {
  std::memcpy(name, imgParam + CONFIG_NAME_OFFSET, CONFIG_NAME_FIELD);
  name[CONFIG_NAME_MAX] = 0;
}
