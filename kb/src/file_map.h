// A whole file in memory for reading: mapped where the system can map
// files (so that processes using one file share its pages), read into an
// allocated block elsewhere.
#ifndef TAVRIN_KB_SRC_FILE_MAP_H_
#define TAVRIN_KB_SRC_FILE_MAP_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tavrin::kb {

struct MappedFile {
  const char* data = nullptr;
  std::size_t size = 0;
  std::shared_ptr<const void> owner;  // keeps `data` valid
};

// False, with a message naming the file, when it cannot be opened or read,
// or is no regular file.
bool MapFile(const std::string& path, MappedFile* file, std::string* error);

// Whether `path` is a regular file that begins with `prefix`. Never blocks,
// whatever `path` names (a FIFO, a device): anything but a regular file is
// simply not one.
bool RegularFileStartsWith(const std::string& path, std::string_view prefix);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_FILE_MAP_H_
