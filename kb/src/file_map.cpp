#include "file_map.h"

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

std::string Reason(const std::string& path, const char* what) {
  return path + ": " + what + " (" + std::strerror(errno) + ")";
}

bool ReadIntoMemory(const std::string& path, MappedFile* file,
                    std::string* error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
      std::fopen(path.c_str(), "rb"), &std::fclose);
  if (in == nullptr) {
    *error = Reason(path, "cannot open the file");
    return false;
  }
  std::string bytes;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
    bytes.append(buffer, got);
  }
  if (std::ferror(in.get()) != 0) {
    *error = path + ": cannot read the file";
    return false;
  }
  auto owned = std::make_shared<const std::string>(std::move(bytes));
  file->data = owned->data();
  file->size = owned->size();
  file->owner = std::move(owned);
  return true;
}

}  // namespace

bool MapFile(const std::string& path, MappedFile* file, std::string* error) {
#if defined(TAVRIN_HAVE_MMAP)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason(path, "cannot open the file");
    return false;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
    ::close(fd);
    return ReadIntoMemory(path, file, error);
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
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

}  // namespace tavrin::kb
