// Whole-file byte transfers for parameter and backup files, without a toolkit.
#pragma once

#include <cstddef>
#include <string>

namespace device {

// Reads the first `count` bytes of the file; false when it cannot be opened, is shorter or is
// not a regular file (a pipe or a device in its place is refused at once, never waited on).
bool ReadFileBytes(const char* path, void* data, std::size_t count);
// Why a file of `size` bytes cannot be read from `path`, for the operator: "no such file",
// "not a regular file", "1300 bytes, not 1194"... ("" when nothing is found wrong).
std::string FileProblem(const char* path, std::size_t size);

// A write past the file-size limit fails with EFBIG instead of ending the program, so that the
// failed write is handled like a full disk (temporary file removed, last whole line kept).
void IgnoreFileSizeSignal();

enum class Existing { Replace, Keep };
// Writes `count` bytes to a new file beside `path` and renames it to `path` only once every byte
// is on the disk, so a failure never leaves a half file and never touches what was there. The
// rename replaces a symbolic link at `path` itself: nothing is ever written through one. Only a
// regular file or a symbolic link is replaced; a folder, a pipe or a device in the place fails
// the write. With Existing::Keep an existing `path` is left alone and the write fails. A failure
// leaves errno telling why (EINVAL: something else than a file or a link is in the place).
bool WriteFileAtomically(const char* path, const void* data, std::size_t count,
                         Existing existing = Existing::Replace);

// The operator's words for the errno of a failed WriteFileAtomically.
std::string WriteFailureText(int error);

// For the files the program keeps for itself (the backup copies): read, replaced and removed
// only as regular files. A symbolic link or any other kind of file in their place is refused
// (false) and never followed, so nothing it points to is read, replaced or removed.
bool ReadRegularFileBytes(const char* path, void* data, std::size_t count);
bool ReplaceRegularFile(const char* path, const void* data, std::size_t count);
bool RemoveRegularFile(const char* path);

}  // namespace device
