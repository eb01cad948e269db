// The transfer images and the byte-order and checksum work around a block transfer.
#include "core/area_image.h"

#include <cstring>

#include "core/unit_records.h"
#include "core/utils.h"

// Maps an area to its transfer image inside the given records; an area other than the three gives
// null.
std::uint8_t* ImageOfArea(UnitRecords& records, ParArea area) {
  switch (area) {
    case PAR_AREA_PARAM:
      return records.imgParam;
    case PAR_AREA_CALIB:
      return records.imgCalib;
    case PAR_AREA_INFO:
      return records.imgInfo;
  }
  return nullptr;
}

std::uint8_t* ImageOfArea(ParArea area) {
  return ImageOfArea(ProgramRecords(), area);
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

// Swaps, in place, every two-byte field that ParTable lists for the area: an array row covers
// count elements, and a row with count 0 covers one. Area indexes above INFO are ignored.
void SwapParWords(UnitRecords& records, std::uint8_t areaIndex) {
  if (areaIndex > PAR_AREA_INFO) return;
  std::uint8_t* image = ImageOfArea(records, static_cast<ParArea>(areaIndex));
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

void SwapParWords(std::uint8_t areaIndex) {
  SwapParWords(ProgramRecords(), areaIndex);
}

// The record is copied to the start of the image and byte-swapped. Its checksum over recordSize
// bytes is then stored two bytes before the end of the image.
void PrepareWriteImage(UnitRecords& records, ParArea area, const char* configName) {
  std::uint8_t* image = ImageOfArea(records, area);
  const std::size_t recordSize = RecordSizeOfArea(area);
  if (area == PAR_AREA_PARAM) {
    // Only the name and its zero byte are written; the rest of the field goes out as it stands.
    std::size_t length = 0;
    while (length < CONFIG_NAME_MAX && configName[length] != 0) ++length;
    std::memcpy(image + CONFIG_NAME_OFFSET, configName, length);
    image[CONFIG_NAME_OFFSET + length] = 0;
  }
  std::memcpy(image, RecordOfArea(records, area), recordSize);
  SwapParWords(records, area);
  image[ImageSizeOfArea(area) - 2] = GetChecksum(image, static_cast<std::uint32_t>(recordSize));
}

void PrepareWriteImage(ParArea area, const char* configName) {
  PrepareWriteImage(ProgramRecords(), area, configName);
}

bool UnpackReadImage(UnitRecords& records, ParArea area) {
  const std::uint8_t* image = ImageOfArea(records, area);
  // The checksum is taken over the image as it arrived, before the swap, and compared with the
  // byte two from the end. The swap happens whether or not the two match.
  const std::uint8_t sum = GetChecksum(image, static_cast<std::uint32_t>(RecordSizeOfArea(area)));
  SwapParWords(records, area);
  return image[ImageSizeOfArea(area) - 2] == sum;
}

bool UnpackReadImage(ParArea area) {
  return UnpackReadImage(ProgramRecords(), area);
}

void ImageConfigName(const UnitRecords& records, char (&name)[CONFIG_NAME_FIELD]) {
  // The whole field is copied and a zero is forced at CONFIG_NAME_MAX, so the name is terminated
  // even when the image holds none.
  std::memcpy(name, records.imgParam + CONFIG_NAME_OFFSET, CONFIG_NAME_FIELD);
  name[CONFIG_NAME_MAX] = 0;
}

void ImageConfigName(char (&name)[CONFIG_NAME_FIELD]) {
  ImageConfigName(ProgramRecords(), name);
}
