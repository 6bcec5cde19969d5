#include "tavrin_output_file.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "file_kind.h"

namespace tavrin {
namespace {

std::string Reason(int code) { return std::strerror(code); }

// Directory part of a path, with the separator, or "" for a bare name.
std::string DirectoryOf(const std::string& path) {
#if defined(_WIN32)
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.rfind('/');
#endif
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  return path.substr(DirectoryOf(path).size());
}

// A name no other writer uses at the moment, as far as chance goes; the
// exclusive create is what makes it safe.
std::string TemporaryName(const std::string& target, unsigned attempt) {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t x =
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (counter++ << 32) ^ attempt;
#if defined(_WIN32)
  x ^= static_cast<std::uint64_t>(_getpid()) << 48;
#else
  x ^= static_cast<std::uint64_t>(::getpid()) << 48;
#endif
  // SplitMix64 finaliser: neighbouring inputs give unrelated names.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i, x /= 36) suffix += kDigits[x % 36];
  return DirectoryOf(target) + "." + NameOf(target) + "." + suffix + ".tmp";
}

constexpr unsigned kAttempts = 64;

#if defined(_WIN32)

// The target to replace: the path itself (links are not followed here).
Status ResolveTarget(const std::string& path, std::string* target,
                     bool* exists, int* mode) {
  struct _stat64 info;
  *target = path;
  *mode = 0;
  if (_stat64(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      return Status::Error(path + ": cannot inspect: " + Reason(errno));
    }
    *exists = false;
    return Status::Ok();
  }
  if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    return Status::Error(path + ": " + kb::FileKindName(info.st_mode) +
                         ", expected a regular file to replace");
  }
  *exists = true;
  return Status::Ok();
}

int CreateExclusive(const std::string& name, int /*mode*/) {
  int fd = -1;
  if (_sopen_s(&fd, name.c_str(),
               _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
               _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
    return -1;
  }
  return fd;
}

int WriteSome(int fd, const char* data, std::size_t size) {
  const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
  return _write(fd, data, chunk);
}

int FlushToDisk(int fd) { return _commit(fd); }
int CloseFile(int fd) { return _close(fd); }
void RemoveFile(const std::string& name) { _unlink(name.c_str()); }

Status Replace(const std::string& temporary, const std::string& target,
               const std::string& path) {
  if (MoveFileExA(temporary.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Status::Ok();
  }
  return Status::Error(path + ": cannot replace (Windows error " +
                       std::to_string(GetLastError()) + ")");
}

void SyncDirectory(const std::string&) {}

bool IsStandardOutput(const std::string&) { return false; }

#else

// The file to replace: `path`, or the regular file a symbolic link there
// names, so that the link survives.
Status ResolveTarget(const std::string& path, std::string* target,
                     bool* exists, int* mode) {
  struct stat info;
  *target = path;
  *mode = 0;
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      return Status::Error(path + ": cannot inspect: " + Reason(errno));
    }
    *exists = false;
    return Status::Ok();
  }
  const bool link = S_ISLNK(info.st_mode);
  if (link && ::stat(path.c_str(), &info) != 0) {
    return Status::Error(path + ": a symbolic link to " +
                         (errno == ENOENT ? "nothing" : Reason(errno)) +
                         ", expected a regular file to replace");
  }
  if (!S_ISREG(info.st_mode)) {
    return Status::Error(path + ": " + (link ? "a link to " : "") +
                         kb::FileKindName(info.st_mode) +
                         ", expected a regular file to replace");
  }
  if (link) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
      return Status::Error(path + ": cannot follow the link: " +
                           Reason(errno));
    }
    *target = resolved;
    std::free(resolved);
  }
  *exists = true;
  *mode = static_cast<int>(info.st_mode & 07777);
  return Status::Ok();
}

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

// Created like mkstemp creates, exclusively, but with the mode a new file
// gets from the umask rather than 0600.
int CreateExclusive(const std::string& name, int mode) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        0666);
  if (fd >= 0 && mode != 0) (void)::fchmod(fd, static_cast<mode_t>(mode));
  return fd;
}

int WriteSome(int fd, const char* data, std::size_t size) {
  return static_cast<int>(::write(fd, data, size > (1u << 30) ? (1u << 30) : size));
}

int FlushToDisk(int fd) { return ::fsync(fd); }
int CloseFile(int fd) { return ::close(fd); }
void RemoveFile(const std::string& name) { ::unlink(name.c_str()); }

Status Replace(const std::string& temporary, const std::string& target,
               const std::string& path) {
  // No removal first and no second try: a rename that fails leaves whatever
  // is at the target, possibly another writer's complete result.
  if (::rename(temporary.c_str(), target.c_str()) == 0) return Status::Ok();
  return Status::Error(path + ": cannot replace: " + Reason(errno));
}

// So that the rename itself survives a crash. Not every file system can
// sync a directory; the file's own data is on disk already.
void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

bool IsStandardOutput(const std::string& path) {
  struct stat named, standard;
  return ::fstat(STDOUT_FILENO, &standard) == 0 &&
         ::stat(path.c_str(), &named) == 0 &&
         named.st_dev == standard.st_dev && named.st_ino == standard.st_ino;
}

#endif

}  // namespace

bool NamesStandardOutput(const std::string& path) {
  return !path.empty() && IsStandardOutput(path);
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (fd_ >= 0 && !standard_output_) CloseFile(fd_);
  fd_ = -1;
  standard_output_ = false;
  if (!temporary_.empty()) {
    RemoveFile(temporary_);
    temporary_.clear();
  }
}

Status OutputFile::Open(const std::string& path) {
  Discard();
  failed_ = Status::Ok();
  path_ = path;
  if (path.empty()) {
    return Status::Error("empty output path, expected a file name");
  }
  if (NamesStandardOutput(path)) {
    // Replacing it would take the file from under whoever opened it (the
    // shell, for `>> log`) and lose what it held.
    standard_output_ = true;
    fd_ = 1;
    target_ = path;
    return Status::Ok();
  }
  bool exists = false;
  int mode = 0;
  Status resolved = ResolveTarget(path, &target_, &exists, &mode);
  if (!resolved.ok) return resolved;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = TemporaryName(target_, attempt);
    const int fd = CreateExclusive(name, exists ? mode : 0);
    if (fd >= 0) {
      // Nothing that can throw from here on: the destructor must know the
      // temporary to remove it.
      fd_ = fd;
      temporary_ = std::move(name);
      return Status::Ok();
    }
    if (errno != EEXIST) {
      const int code = errno;
      std::string dir = DirectoryOf(target_);
      if (dir.size() > 1) dir.pop_back();  // the separator
      return Status::Error(path + ": cannot create a file in " +
                           (dir.empty() ? std::string("the current directory")
                                        : "'" + dir + "'") +
                           ": " + Reason(code));
    }
  }
  return Status::Error(path + ": cannot find a free temporary name beside it");
}

Status OutputFile::Write(std::string_view bytes) {
  if (!failed_.ok) return failed_;
  if (fd_ < 0) return Status::Error(path_ + ": not open for writing");
  while (!bytes.empty()) {
    const int written = WriteSome(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      failed_ = Status::Error(path_ + ": cannot write: " + Reason(errno));
      return failed_;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return Status::Ok();
}

Status OutputFile::Commit() {
  if (!failed_.ok) {
    Discard();
    return failed_;
  }
  if (fd_ < 0) return Status::Error(path_ + ": not open for writing");
  if (standard_output_) {
    // Written as it came; making it durable is for whoever opened it.
    fd_ = -1;
    standard_output_ = false;
    return Status::Ok();
  }
  Status status = Status::Ok();
  if (FlushToDisk(fd_) != 0) {
    status = Status::Error(path_ + ": cannot write: " + Reason(errno));
  }
  if (CloseFile(fd_) != 0 && status.ok) {
    status = Status::Error(path_ + ": cannot write: " + Reason(errno));
  }
  fd_ = -1;
  // What stands at the target now, not at Open: something else may have
  // been put there meanwhile.
  std::string target;
  bool exists = false;
  int mode = 0;
  if (status.ok) status = ResolveTarget(path_, &target, &exists, &mode);
  // Made before the rename: once the file is in place nothing may throw, or
  // a caller would report as lost a file that was written.
  std::string directory = DirectoryOf(target_);
  if (directory.empty()) directory = ".";
  if (status.ok) status = Replace(temporary_, target_, path_);
  if (!status.ok) {
    Discard();
    return status;
  }
  temporary_.clear();
  SyncDirectory(directory);
  return Status::Ok();
}

Status WriteOutputFile(const std::string& path, std::string_view bytes) {
  OutputFile file;
  TAVRIN_RETURN_IF_ERROR(file.Open(path));
  TAVRIN_RETURN_IF_ERROR(file.Write(bytes));
  return file.Commit();
}

}  // namespace tavrin
