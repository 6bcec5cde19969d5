// Reading a whole input file, refusing anything that is not a regular file.
// A FIFO or a terminal named as a knowledge base would otherwise block the
// load forever (or, for a device, read without end); a directory reads as an
// error whose cause the message could not name.
#ifndef TAVRIN_KB_SRC_REGULAR_FILE_H_
#define TAVRIN_KB_SRC_REGULAR_FILE_H_

#include <string>

namespace tavrin::kb {

// Appends the bytes of the regular file `path` to `*out`. On failure returns
// false with `*error` set to "PATH: what went wrong". Opening never blocks,
// whatever `path` names. May throw std::bad_alloc while `*out` grows.
bool ReadRegularFile(const std::string& path, std::string* out,
                     std::string* error);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_REGULAR_FILE_H_
