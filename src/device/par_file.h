// Parameter files (*.prd) on disk: reading one into the records with its verdict, and writing the
// records as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/file_bytes.h"

namespace device {

// Reads the file into ParFileImage (cleared first) and, when it is valid, copies it into the
// records and the mask. 0 loaded; 2, 3 refused by the signature; -1..-4 the checksum of PARAM,
// CALIB, INFO or the mask; -5 the file cannot be read. Any result but 0 changes no record.
int ReadParFile(const char* path);
// Reads and checks the file as ReadParFile does, into `image` (PARFILE_SIZE bytes, cleared first)
// instead of ParFileImage, and copies nothing into the records; same results, 0 for a valid file.
int ReadParFileImage(const char* path, std::uint8_t* image);
// The operator's text for a ReadParFile result (the signature text shows the header of the file
// read last); "Some error occurred..." for any code without a text of its own.
inline constexpr std::size_t LOAD_TEXT_SIZE = 128;
void LoadResultText(int code, char (&text)[LOAD_TEXT_SIZE]);

// A file the program could not use, for the operator: its path and the cause.
struct FileFault {
  std::string path;
  std::string cause;
  int error = 0;  // the system's error number, when the cause is one
};
// Why the file read last was refused with `result`, as far as the program can tell: the cause is
// the system's error text, the size found, the code or letter found beside the one expected, or
// the part whose checksum failed. Empty when the last read did not end in `result`.
FileFault LastLoadFault(int result);
// A load that ends before any file is read has no cause to tell.
void ForgetLoadFault();
// A file refused before it is read: the cause is kept for LastLoadFault(-5). Returns -5.
int RefuseParFile(const char* path, const std::string& cause);

// Writes ParFileImage to the file. When it fails, `fault` (if given) gets the path and the
// system's error text ("Permission denied", "File too large", "File exists"...).
bool WriteParFile(const char* path, Existing existing = Existing::Replace,
                  FileFault* fault = nullptr);

}  // namespace device
