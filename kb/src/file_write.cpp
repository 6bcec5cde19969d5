/*
 * Writes the whole content under a temporary name first and touches the target only after both the
 * write and the close have succeeded, removing the temporary file when a later step fails.
 */
#include "file_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tavrin::kb {

Status WriteFileReplacing(const std::string& path, const char* data,
                          std::size_t size) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    return Status::Error(temporary + ": cannot create the file (" +
                         std::strerror(errno) + ")");
  }
  // Empty content skips fwrite, so data may be null when size is 0.
  const bool written =
      size == 0 || std::fwrite(data, 1, size, file) == size;
  // Buffered bytes may reach the file only in fclose, so its result counts as part of the write.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    return Status::Error(temporary + ": cannot write the file");
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Renaming onto an existing file fails on some systems; replace it.
    std::remove(path.c_str());
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
      // Copied before remove, which may change errno.
      const std::string reason = std::strerror(errno);
      std::remove(temporary.c_str());
      return Status::Error(path + ": cannot replace the file (" + reason + ")");
    }
  }
  return Status::Ok();
}

}  // namespace tavrin::kb
