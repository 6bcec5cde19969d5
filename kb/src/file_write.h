// Writing a whole file so that readers never see half of it.
#ifndef TAVRIN_KB_SRC_FILE_WRITE_H_
#define TAVRIN_KB_SRC_FILE_WRITE_H_

#include <cstddef>
#include <string>

#include "tavrin_kb.h"

namespace tavrin::kb {

// Writes `size` bytes to a temporary file beside `path` and renames it onto
// `path`: a failed write leaves any earlier file as it was, and a process
// that has the earlier file open or mapped keeps reading it unchanged.
Status WriteFileReplacing(const std::string& path, const char* data,
                          std::size_t size);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_FILE_WRITE_H_
