#include "file_bytes.h"

#include "pieced_read.h"
#include "regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define TAVRIN_HAVE_POSIX_FILES 1
#endif

namespace tavrin::kb {
namespace {

std::string Reason(const std::string& path, const char* what) {
  return path + ": " + what + " (" + std::strerror(errno) + ")";
}

// The reliability checks of the text path (regular files only, never
// blocking) hold for images too.
bool ReadIntoMemory(const std::string& path, FileBytes* file,
                    std::string* error) {
  auto owned = std::make_shared<std::string>();
  if (!ReadRegularFile(path, owned.get(), error)) return false;
  file->data = owned->data();
  file->size = owned->size();
  file->owner = std::move(owned);
  return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, FileBytes* file,
                   std::string* error) {
#if defined(TAVRIN_HAVE_POSIX_FILES)
  struct Descriptor {
    int fd;
    ~Descriptor() {
      if (fd >= 0) ::close(fd);
    }
  } in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (in.fd < 0) {
    *error = Reason(path, "cannot open the file");
    return false;
  }
  struct stat info;
  if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size == 0) {
    return ReadIntoMemory(path, file, error);
  }
  // Anonymous memory of its own rather than the heap's: returned to the
  // system whole when the knowledge base goes.
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  // Large pages where the system offers them: a fraction of the page
  // faults of filling the block.
  (void)::madvise(block, size, MADV_HUGEPAGE);
#endif
  // On a throw the deleter runs: the block is not lost.
  std::shared_ptr<const void> owner(
      block, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
  char* bytes = static_cast<char*>(block);
  int read_error = 0;
  const long long got =
      ReadInPieces(in.fd, bytes, size, ReadThreadsFor(size), &read_error);
  if (got < 0) {
    errno = read_error;
    *error = Reason(path, "cannot read the file");
    return false;
  }
  file->data = bytes;
  // Cut meanwhile: the bytes before the cut, which the image's own size
  // check refuses.
  file->size = static_cast<std::size_t>(got);
  file->owner = std::move(owner);
  return true;
#else
  return ReadIntoMemory(path, file, error);
#endif
}

bool RegularFileStartsWith(const std::string& path, std::string_view prefix) {
  std::string start(prefix.size(), '\0');
  std::size_t got = 0;
#if defined(TAVRIN_HAVE_POSIX_FILES)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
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
  return got == prefix.size() && start == prefix;
}

}  // namespace tavrin::kb
