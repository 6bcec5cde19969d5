// file_kind.h - what a path that is no regular file is, in the words of the
// messages that refuse it: the readers and the output writer say it alike.
#ifndef TAVRIN_KB_SRC_FILE_KIND_H_
#define TAVRIN_KB_SRC_FILE_KIND_H_

#include <sys/stat.h>
#include <sys/types.h>

namespace tavrin::kb {

#if defined(_WIN32)
inline const char* FileKindName(unsigned short mode) {
  switch (mode & _S_IFMT) {
    case _S_IFDIR:
      return "a directory";
    case _S_IFCHR:
      return "a device";
    case _S_IFIFO:
      return "a pipe";
  }
  return "not a regular file";
}
#else
inline const char* FileKindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}
#endif

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_FILE_KIND_H_
