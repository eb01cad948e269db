// A command-line program run as a script runs it, its output in files of a scratch folder; and
// the file helpers the command-line tests share.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

using FileImage = std::vector<std::uint8_t>;

FileImage FileBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const FileImage& bytes);
// A part's checksum word, low byte first: 0xFFFF minus the 16-bit sum of the bytes before it.
void SealPart(FileImage& file, std::size_t at, std::size_t size);

struct CliRun {
  int code;
  std::string out, err;
};

// Starts `program` with `args`; standard output and error go to `dir`/`tag`.out and .err.
pid_t StartCli(const std::string& program, std::vector<std::string> args,
               const std::filesystem::path& dir, const std::string& tag);
// Waits for it: its exit code (-1 when it did not exit) and what it wrote.
CliRun FinishCli(pid_t pid, const std::filesystem::path& dir, const std::string& tag);

}  // namespace testing_support
