/*
 * Loads a whole file into a string through one of two platform versions of the same routine,
 * chosen at compile time. Each opens the path, checks the kind of what it opened, reserves room
 * from the reported size, then appends 64 KB blocks until the end. A failure partway leaves the
 * blocks already appended in the output.
 */
#include "regular_file.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "file_kind.h"

namespace tavrin::kb {
namespace {

std::string Reason(int code) { return std::strerror(code); }

#if defined(_WIN32)

bool ReadWhole(const std::string& path, std::string* out,
               std::string* error) {
  // Windows refuses to open a directory at all; name it as POSIX does.
  struct _stat64 kind;
  // A failed query is not reported here: the open below meets the same path and gives its own
  // reason.
  if (_stat64(path.c_str(), &kind) == 0 &&
      (kind.st_mode & _S_IFMT) == _S_IFDIR) {
    *error = path + ": " + FileKindName(kind.st_mode) + ", expected a regular file";
    return false;
  }
  // Opening a pipe or a device does not block here; reading it would.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      _fsopen(path.c_str(), "rb", _SH_DENYNO), &std::fclose);
  if (file == nullptr) {
    *error = path + ": cannot open the file (" + Reason(errno) + ")";
    return false;
  }
  struct _stat64 info;
  // Asks about the open file, not the path, so the check holds for what is read even if the path
  // is replaced meanwhile.
  if (_fstat64(_fileno(file.get()), &info) != 0) {
    *error = path + ": cannot read the file (" + Reason(errno) + ")";
    return false;
  }
  if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    *error = path + ": " + FileKindName(info.st_mode) +
             ", expected a regular file";
    return false;
  }
  // Room for what the string already holds plus the file: 10 bytes held and a 100-byte file
  // reserve 110. The size is only a hint, since the loop reads to the end.
  out->reserve(out->size() + static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    out->append(buffer, got);
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (std::ferror(file.get()) != 0) {
    *error = path + ": cannot read the file (" + Reason(errno) + ")";
    return false;
  }
  return true;
}

#else

// Closes the descriptor on every way out, including an exception from a growing string.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

#ifndef O_CLOEXEC
// Where the flag is missing, 0 leaves the combined open flags unchanged.
#define O_CLOEXEC 0
#endif

bool ReadWhole(const std::string& path, std::string* out,
               std::string* error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
  // writer. Regular files ignore the flag.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    *error = path + ": cannot open the file (" + Reason(errno) + ")";
    return false;
  }
  struct stat info;
  if (::fstat(file.fd, &info) != 0) {
    *error = path + ": cannot read the file (" + Reason(errno) + ")";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = path + ": " + FileKindName(info.st_mode) + ", expected a regular file";
    return false;
  }
  out->reserve(out->size() + static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      // A signal arrived before any byte was read, so trying again loses nothing.
      if (errno == EINTR) continue;
      *error = path + ": cannot read the file (" + Reason(errno) + ")";
      return false;
    }
    out->append(buffer, static_cast<std::size_t>(got));
  }
}

#endif

}  // namespace

bool ReadRegularFile(const std::string& path, std::string* out,
                     std::string* error) {
  return ReadWhole(path, out, error);
}

}  // namespace tavrin::kb
