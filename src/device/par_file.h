// Parameter files (*.prd) on disk: reading one into the records with its verdict, and writing the
// records as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/par_file_image.h"
#include "core/unit_records.h"
#include "device/file_bytes.h"

namespace device {

// A file the program could not use, for the operator: its path and the cause (the system's error
// text, the size found, the code or letter found beside the one expected, the part whose checksum
// failed).
struct FileFault {
  std::string path;
  std::string cause;
  int error = 0;  // the system's error number, when the cause is one
};

// What the last read of a parameter file found, kept by whoever reads (the panel tool, one
// command of orvane-cli) for the operator's texts.
struct ParFileVerdict {
  std::uint8_t header[PARFILE_HEADER_SIZE] = {};  // of the file read last, for the signature text
  FileFault fault;
  int result = 0;
};

// Reads and checks the file into `image` (PARFILE_SIZE bytes, cleared first) and copies nothing
// into any record. 0 valid; 2, 3 refused by the signature; -1..-4 the checksum of PARAM, CALIB,
// INFO or the mask; -5 the file cannot be read.
int ReadParFileImage(ParFileVerdict& verdict, const char* path, std::uint8_t* image);
// ReadParFileImage, and when the file is valid its parts copied into `records`. Any result but 0
// changes no record.
int ReadParFile(ParFileVerdict& verdict, const char* path, std::uint8_t* image,
                UnitRecords& records);
// The operator's text for a ReadParFile result (the signature text shows the header of the file
// read last); "Some error occurred..." for any code without a text of its own.
inline constexpr std::size_t LOAD_TEXT_SIZE = 128;
void LoadResultText(const ParFileVerdict& verdict, int code, char (&text)[LOAD_TEXT_SIZE]);
// The fault of the last read when it ended in `result`; empty otherwise.
FileFault LastLoadFault(const ParFileVerdict& verdict, int result);
// A file refused before it is read: the cause is kept for LastLoadFault(-5). Returns -5.
int RefuseParFile(ParFileVerdict& verdict, const char* path, const std::string& cause);
// Writes `image` (PARFILE_SIZE bytes) to the file. When it fails, `fault` (if given) gets the
// path and the system's error text ("Permission denied", "File too large", "File exists"...).
bool WriteParFile(const char* path, const std::uint8_t* image,
                  Existing existing = Existing::Replace, FileFault* fault = nullptr);

// The same for the panel tool, with its ParFileImage and records: ReadParFile loads the records
// and the mask; WriteParFile writes ParFileImage. A load that ends before any file is read has
// no cause to tell (ForgetLoadFault).
int ReadParFile(const char* path);
int ReadParFileImage(const char* path, std::uint8_t* image);
void LoadResultText(int code, char (&text)[LOAD_TEXT_SIZE]);
FileFault LastLoadFault(int result);
void ForgetLoadFault();
int RefuseParFile(const char* path, const std::string& cause);
bool WriteParFile(const char* path, Existing existing = Existing::Replace,
                  FileFault* fault = nullptr);

}  // namespace device
