// A library for LD_PRELOAD that logs the calls which put an output file in
// place, in the order the program makes them: "fsync PATH" (the file the
// descriptor names) and "rename FROM TO", one a line, appended to the file
// that TAVRIN_SYSCALL_LOG names. Each call is then made as usual.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Log(const char* what, const char* first, const char* second) {
  const char* log = std::getenv("TAVRIN_SYSCALL_LOG");
  if (log == nullptr) return;
  const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char line[8192];
  const int n = std::snprintf(line, sizeof line, "%s %s%s%s\n", what, first,
                              second[0] != '\0' ? " " : "", second);
  if (n > 0) {
    (void)!::write(fd, line,
                   static_cast<std::size_t>(n) < sizeof line
                       ? static_cast<std::size_t>(n)
                       : sizeof line - 1);
  }
  ::close(fd);
}

}  // namespace

extern "C" int fsync(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  path[n > 0 ? n : 0] = '\0';
  Log("fsync", path, "");
  using Fsync = int (*)(int);
  static const Fsync next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
  char absolute_from[4096], absolute_to[4096];
  // Relative names are logged as the paths they name now.
  if (::realpath(from, absolute_from) == nullptr) {
    std::snprintf(absolute_from, sizeof absolute_from, "%s", from);
  }
  using Rename = int (*)(const char*, const char*);
  static const Rename next =
      reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  const int result = next(from, to);
  if (::realpath(to, absolute_to) == nullptr) {
    std::snprintf(absolute_to, sizeof absolute_to, "%s", to);
  }
  Log("rename", absolute_from, absolute_to);
  return result;
}
