/*
 * Reads a parameter file into a byte image, checks it, and keeps the verdict in thread-local state
 * for later texts; it also writes the image back. ReadParFileImage stores the header, the result
 * and the fault. LastLoadFault and LoadResultText read that state later, so they must run on the
 * same thread after the read they describe. ReadParFile copies the image into the records only
 * when the check gives 0.
 */
#include "device/par_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/identity.h"
#include "core/par_file_image.h"
#include "core/popup_texts.h"
#include "core/utils.h"

namespace device {
namespace {

// The header of the file read last, for the signature text.
thread_local std::uint8_t lastHeader[PARFILE_HEADER_SIZE];
// Why the file read last was refused, and the result it was refused with.
thread_local FileFault lastFault;
// The result LastLoadFault matches against; 0 means no refused read is remembered.
thread_local int lastResult = 0;

// What stands between the program and the file's 1194 bytes.
std::string UnreadableFileCause(const char* path) {
  const std::string problem = FileProblem(path, PARFILE_SIZE);
  // An empty answer from FileProblem means nothing specific was found, so a general cause stands
  // in.
  return problem.empty() ? "the file cannot be read" : problem;
}

}  // namespace

FileFault LastLoadFault(int result) {
  // For example, after a read returned -2, LastLoadFault(-2) gives its fault, while
  // LastLoadFault(-5) or LastLoadFault(0) give an empty one.
  return result == lastResult && result != 0 ? lastFault : FileFault{};
}

void ForgetLoadFault() {
  lastResult = 0;
  lastFault = {};
}

int RefuseParFile(const char* path, const std::string& cause) {
  lastFault = {path, cause};
  lastResult = -5;
  return lastResult;
}

int ReadParFileImage(const char* path, std::uint8_t* image) {
  // Because the image is cleared first, a read that fails leaves zeros in it rather than an
  // earlier file's bytes.
  std::memset(image, 0, PARFILE_SIZE);
  if (!ReadFileBytes(path, image, PARFILE_SIZE))
    return RefuseParFile(path, UnreadableFileCause(path));
  // The header is kept only after the bytes were read, so a refusal with -5 leaves the previous
  // header for the signature text.
  std::memcpy(lastHeader, image, PARFILE_HEADER_SIZE);
  lastResult = CheckParFileImage(image);
  // The fault is stored even for a valid file, and LastLoadFault hides it for 0.
  lastFault = {path, ParFileImageFault(image)};
  return lastResult;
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
      // The header's own characters; a control byte (a NUL would end the text) escaped.
      std::string h[8];
      for (std::size_t i = 0; i < 8; ++i) {
        const std::uint8_t byte = lastHeader[i];
        // A control byte is escaped so that, for example, a NUL does not cut the text short; other
        // bytes are shown as they are.
        h[i] = byte < 0x20 || byte == 0x7F ? EscapedText(std::string(1, static_cast<char>(byte)))
                                           : std::string(1, static_cast<char>(byte));
      }
      std::snprintf(text, sizeof text, "File not valid!\nSignature error - [%s%s%s%s] %s[%s]-%s%s",
                    h[0].c_str(), h[1].c_str(), h[2].c_str(), h[3].c_str(), h[4].c_str(),
                    h[5].c_str(), h[6].c_str(), h[7].c_str());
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

bool WriteParFile(const char* path, Existing existing, FileFault* fault) {
  if (WriteFileAtomically(path, ParFileImage, PARFILE_SIZE, existing)) return true;
  // errno is saved at once, before building the text and the fault can change it.
  const int error = errno;
  if (fault != nullptr) *fault = {path, WriteFailureText(error), error};
  return false;
}

}  // namespace device
