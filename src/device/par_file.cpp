#include "device/par_file.h"

#include <cstdio>
#include <cstring>

#include "core/identity.h"
#include "core/par_file_image.h"

namespace device {
namespace {

// The header of the file read last, for the signature text.
thread_local std::uint8_t lastHeader[PARFILE_HEADER_SIZE];

}  // namespace

int ReadParFileImage(const char* path, std::uint8_t* image) {
  std::memset(image, 0, PARFILE_SIZE);
  if (!ReadFileBytes(path, image, PARFILE_SIZE)) return -5;
  std::memcpy(lastHeader, image, PARFILE_HEADER_SIZE);
  return CheckParFileImage(image);
}

int ReadParFile(const char* path) {
  const int check = ReadParFileImage(path, ParFileImage);
  if (check != 0) return check;
  ParFileImageToRecords(ParFileImage);
  return 0;
}

void LoadResultText(int code, char (&text)[LOAD_TEXT_SIZE]) {
  switch (code) {
    case 2:
    case 3: {
      const std::uint8_t* h = lastHeader;
      std::snprintf(text, sizeof text, "File not valid!\nSignature error - [%c%c%c%c] %c[%c]-%c%c",
                    h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]);
      break;
    }
    case -1:
      std::snprintf(text, sizeof text, "File not valid!\nChecksum error - PARAM");
      break;
    case -2:
      std::snprintf(text, sizeof text, "File not valid!\nChecksum error - CALIB");
      break;
    case -3:
      std::snprintf(text, sizeof text, "File not valid!\nChecksum error - INFO");
      break;
    case -4:
      std::snprintf(text, sizeof text, "File not valid!\nChecksum error (ByPass mask)");
      break;
    default:
      std::snprintf(text, sizeof text, "%s", GENERIC_ERROR_TEXT);
      break;
  }
}

bool WriteParFile(const char* path, Existing existing) {
  return WriteFileAtomically(path, ParFileImage, PARFILE_SIZE, existing);
}

}  // namespace device
