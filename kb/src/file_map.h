// A whole file in memory for reading: mapped where the system can map
// files (so that processes using one file share its pages), read into an
// allocated block elsewhere.
#ifndef TAVRIN_KB_SRC_FILE_MAP_H_
#define TAVRIN_KB_SRC_FILE_MAP_H_

#include <cstddef>
#include <memory>
#include <string>

namespace tavrin::kb {

struct MappedFile {
  const char* data = nullptr;
  std::size_t size = 0;
  std::shared_ptr<const void> owner;  // keeps `data` valid
};

// False, with a message naming the file, when it cannot be opened or read.
bool MapFile(const std::string& path, MappedFile* file, std::string* error);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_FILE_MAP_H_
