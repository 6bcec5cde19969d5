// A whole file read into the process's own memory, for an image to be used
// in place. Read rather than mapped: the bytes of a mapped file change when
// someone rewrites the file in place (cp onto it) and vanish when it is cut
// (truncate), so a process that mapped it would score from a mixture of two
// files or die of SIGBUS. A private copy is what was read, whatever becomes
// of the file.
#ifndef TAVRIN_KB_SRC_FILE_BYTES_H_
#define TAVRIN_KB_SRC_FILE_BYTES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tavrin::kb {

struct FileBytes {
  const char* data = nullptr;
  std::size_t size = 0;
  std::shared_ptr<const void> owner;  // keeps `data` valid
};

// False, with a message naming the file, when it cannot be opened or read,
// or is no regular file. A file cut while it is read gives the bytes read
// (the image's own size check refuses them). Throws std::bad_alloc when
// there is no memory for the bytes.
bool ReadFileBytes(const std::string& path, FileBytes* file,
                   std::string* error);

// Whether `path` is a regular file that begins with `prefix`. Never blocks,
// whatever `path` names (a FIFO, a device): anything but a regular file is
// simply not one.
bool RegularFileStartsWith(const std::string& path, std::string_view prefix);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_FILE_BYTES_H_
