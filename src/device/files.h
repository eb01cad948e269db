// Whole-file byte transfers for parameter and backup files, without a toolkit.
#pragma once

#include <cstddef>

namespace device {

// Reads the first `count` bytes of the file; false when it cannot be opened or is shorter.
bool ReadFileBytes(const char* path, void* data, std::size_t count);

enum class Existing { Replace, Keep };
// Writes `count` bytes to a new file beside `path` and renames it to `path` only once every byte
// is on the disk, so a failure never leaves a half file and never touches what was there. The
// rename replaces a symbolic link at `path` itself: nothing is ever written through one. With
// Existing::Keep an existing `path` is left alone and the write fails.
bool WriteFileAtomically(const char* path, const void* data, std::size_t count,
                         Existing existing = Existing::Replace);

// For the files the program keeps for itself (the backup copies): read, replaced and removed
// only as regular files. A symbolic link or any other kind of file in their place is refused
// (false) and never followed, so nothing it points to is read, replaced or removed.
bool ReadRegularFileBytes(const char* path, void* data, std::size_t count);
bool ReplaceRegularFile(const char* path, const void* data, std::size_t count);
bool RemoveRegularFile(const char* path);

}  // namespace device
