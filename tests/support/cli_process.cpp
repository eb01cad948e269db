/*
 * Runs a command-line program in a child with standard output and error going to tag-named files
 * in a folder, and reads both files back after the child ends; also reads, writes and checksums
 * whole files as byte vectors. StartCli's pid, with the same folder and tag, goes to FinishCli.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace testing_support {

FileImage FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return FileImage(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const FileImage& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void SealPart(FileImage& file, std::size_t at, std::size_t size) {
  std::uint16_t sum = 0;
  // Sums every byte before the part's last two, the sum wrapping at 16 bits; size must be at least
  // 2. E.g. bytes 01 02 then the word: sum 3, word 0xFFFC, stored FC FF.
  for (std::size_t i = at; i < at + size - 2; ++i) sum = static_cast<std::uint16_t>(sum + file[i]);
  const auto word = static_cast<std::uint16_t>(0xFFFF - sum);
  file[at + size - 2] = static_cast<std::uint8_t>(word);
  file[at + size - 1] = static_cast<std::uint8_t>(word >> 8);
}

pid_t StartCli(const std::string& program, std::vector<std::string> args,
               const std::filesystem::path& dir, const std::string& tag) {
  // argv[0] is the program's path; args is a by-value copy, so the data() pointers taken from it
  // stay valid until the spawn.
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / (tag + ".out")).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / (tag + ".err")).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

CliRun FinishCli(pid_t pid, const std::filesystem::path& dir, const std::string& tag) {
  int status = 0;
  waitpid(pid, &status, 0);
  const FileImage out = FileBytes(dir / (tag + ".out"));
  const FileImage err = FileBytes(dir / (tag + ".err"));
  // A child ended by a signal gives code -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
          std::string(err.begin(), err.end())};
}

}  // namespace testing_support
