// The program's folder, its modules, path names and whole-file byte transfers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/loaded_panels.h"

namespace platform {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

std::string& ProjectDirOverride() {
  static std::string dir;
  return dir;
}

// Opens `in` on the file at `path` only when it is a regular file. The open does not wait: a pipe
// without a writer in the place of a settings or parameter file would hold the program up.
bool OpenRegularFile(const char* path, QFile& in) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Copies `text` into `out` (size bytes); false when it had to be cut.
bool CopyOut(const std::string& text, char* out, std::size_t size) {
  if (out == nullptr) return true;
  if (size == 0) return text.empty();
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n == text.size();
}

std::string ExecutableDir() {
  if (QCoreApplication::instance() != nullptr) {
    return QCoreApplication::applicationDirPath().toLocal8Bit().toStdString();
  }
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

int GetProjectDir(char* dir, std::size_t size) {
  if (dir == nullptr || size == 0) return detail::kErrBadArgument;
  const std::string path = ProjectDirOverride().empty() ? ExecutableDir() : ProjectDirOverride();
  return CopyOut(path, dir, size) ? 0 : detail::kErrBadArgument;
}

void SetProjectDirForTesting(const std::string& dir) {
  ProjectDirOverride() = dir;
}

int MakePathname(const char* dir, const char* file, char* path, std::size_t size) {
  if (dir == nullptr || file == nullptr || path == nullptr || size == 0) {
    return detail::kErrBadArgument;
  }
  std::string joined = dir;
  if (!joined.empty() && !IsSeparator(joined.back())) joined += kSeparator;
  joined += file;
  if (joined.size() >= size) {
    path[0] = '\0';
    return detail::kErrBadArgument;
  }
  std::memcpy(path, joined.c_str(), joined.size() + 1);
  return 0;
}

int SplitPath(const char* path, char* drive, char* dir, char* file, std::size_t size) {
  if (path == nullptr) return detail::kErrBadArgument;
  std::string rest = path;
  std::string driveText;
  // A drive letter is recognised on every platform, so Windows-style paths split the same way.
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    driveText = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  std::size_t cut = rest.size();
  while (cut > 0 && !IsSeparator(rest[cut - 1])) --cut;
  const bool fits = CopyOut(driveText, drive, size) & CopyOut(rest.substr(0, cut), dir, size) &
                    CopyOut(rest.substr(cut), file, size);
  return fits ? 0 : detail::kErrBadArgument;
}

int FileToArray(const char* path, void* data, std::size_t count) {
  if (path == nullptr || (data == nullptr && count > 0)) return detail::kErrBadArgument;
  QFile in;
  if (!OpenRegularFile(path, in)) return detail::kErrFile;
  const qint64 got = in.read(static_cast<char*>(data), static_cast<qint64>(count));
  return got == static_cast<qint64>(count) ? 0 : detail::kErrFile;
}

int FileToText(const char* path, std::string& text, std::size_t maxSize) {
  if (path == nullptr) return detail::kErrBadArgument;
  QFile in;
  if (!OpenRegularFile(path, in)) return detail::kErrFile;
  // One byte more than allowed tells a file that is too long.
  const QByteArray bytes = in.read(static_cast<qint64>(maxSize) + 1);
  if (in.error() != QFileDevice::NoError || bytes.size() > static_cast<qsizetype>(maxSize))
    return detail::kErrFile;
  text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return 0;
}

int ArrayToFile(const char* path, const void* data, std::size_t count) {
  if (path == nullptr || (data == nullptr && count > 0)) return detail::kErrBadArgument;
  QSaveFile out(QString::fromLocal8Bit(path));
  // Unbuffered, so that a failing write (a full disk, a size limit) is seen by the write itself
  // and commit() then refuses to replace the old file; a buffered write fails only in the final
  // flush, which commit() does not treat as an error.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return detail::kErrFile;
  const qint64 written = out.write(static_cast<const char*>(data), static_cast<qint64>(count));
  if (written != static_cast<qint64>(count) || out.error() != QFileDevice::NoError) {
    out.cancelWriting();
    out.commit();  // only removes the temporary file
    return detail::kErrFile;
  }
  return out.commit() ? 0 : detail::kErrFile;
}

FileLocations GetFileLocations() {
  char dir[4096];
  ProgramFolder program;
  if (GetProjectDir(dir, sizeof dir) == 0) program.path = dir;
  const QString path = QString::fromLocal8Bit(program.path.c_str());
  program.holdsPanelFile = QFileInfo(QDir(path).filePath(PANEL_FILE_NAME)).isFile();
  program.writable = QFileInfo(path).isWritable();
  const UserEnvironment env{qgetenv("HOME").toStdString(), qgetenv("XDG_CONFIG_HOME").toStdString(),
                            qgetenv("XDG_DATA_HOME").toStdString()};
  return LocateFiles(program, env);
}

int MakeFolder(const std::string& path) {
  if (path.empty()) return detail::kErrBadArgument;
  return QDir().mkpath(QString::fromLocal8Bit(path.c_str())) ? 0 : detail::kErrFile;
}

std::string GetDocumentsDir() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt names the documents folder even where the user never made one.
  if (!documents.isEmpty() && QFileInfo(documents).isDir())
    return documents.toLocal8Bit().toStdString();
  return QDir::homePath().toLocal8Bit().toStdString();
}

// The modules belong to the executable, wherever a test keeps the program's files.
void* ResolveModuleFunction(const char* module, const char* function, std::string* error) {
  ProgramFolder program;
  program.path = ExecutableDir();
  const QDir folder(QString::fromLocal8Bit(program.path.c_str()));
  program.holdsPanelFile = QFileInfo(folder.filePath(PANEL_FILE_NAME)).isFile();
  QLibrary library(QDir(QString::fromLocal8Bit(ModuleFolder(program).c_str()))
                       .filePath(QString::fromLocal8Bit(module)));
  QFunctionPointer found = library.resolve(function);
  if (found == nullptr && error != nullptr) *error = library.errorString().toStdString();
  return reinterpret_cast<void*>(found);
}

}  // namespace platform
