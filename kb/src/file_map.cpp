/*
 * Hands out a file's bytes as one read-only block and tests how a file begins. MapFile maps a
 * non-empty regular file and leaves every other file it could open, or a failed mapping, to
 * ReadIntoMemory, so ReadRegularFile decides on those and words the refusal. Either way `owner`
 * holds the bytes, and `data` must not be used after its last copy is gone.
 */
#include "file_map.h"

#include "regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define TAVRIN_HAVE_MMAP 1
#endif

namespace tavrin::kb {
namespace {

// Reads errno, so it must run before another call can change it.
std::string Reason(const std::string& path, const char* what) {
  return path + ": " + what + " (" + std::strerror(errno) + ")";
}

// The reliability checks of the text path (regular files only, never
// blocking) hold for images too.
bool ReadIntoMemory(const std::string& path, MappedFile* file,
                    std::string* error) {
  auto owned = std::make_shared<std::string>();
  if (!ReadRegularFile(path, owned.get(), error)) return false;
  // The string sits on the heap, so moving its shared_ptr below leaves this pointer valid.
  file->data = owned->data();
  file->size = owned->size();
  file->owner = std::move(owned);
  return true;
}

}  // namespace

bool MapFile(const std::string& path, MappedFile* file, std::string* error) {
#if defined(TAVRIN_HAVE_MMAP)
  // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = Reason(path, "cannot open the file");
    return false;
  }
  struct stat info;
  // mmap refuses a length of 0, so an empty file is read instead.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
    ::close(fd);
    return ReadIntoMemory(path, file, error);
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  // The mapping outlives the descriptor, which can be closed at once.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return ReadIntoMemory(path, file, error);
  file->data = static_cast<const char*>(map);
  file->size = size;
  file->owner = std::shared_ptr<const void>(
      map, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
  return true;
#else
  return ReadIntoMemory(path, file, error);
#endif
}

bool RegularFileStartsWith(const std::string& path, std::string_view prefix) {
  std::string start(prefix.size(), '\0');
  std::size_t got = 0;
#if defined(TAVRIN_HAVE_MMAP)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // read may deliver less than asked, hence the loop.
    while (got < start.size()) {
      const ssize_t n = ::read(fd, start.data() + got, start.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
#else
  std::string bytes;
  std::string ignored;
  // Without a way to open without blocking, the whole file is read through
  // the regular-file checks; only images come this way twice.
  if (!ReadRegularFile(path, &bytes, &ignored)) return false;
  got = std::min(bytes.size(), start.size());
  start.assign(bytes, 0, got);
#endif
  // The length check matters because `start` begins zero-filled: a two-byte file "AB" would
  // otherwise equal a prefix of "AB" and two zero bytes.
  return got == prefix.size() && start == prefix;
}

}  // namespace tavrin::kb
