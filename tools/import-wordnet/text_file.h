// text_file.h - the importer's reading of its input files: a whole file into
// memory, and the lines of a text one by one.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_TEXT_FILE_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_TEXT_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "status.h"

namespace tavrin::tools::wordnet {

// The whole of a regular file (a FIFO or a device is refused); a failing
// read is reported as such.
Status ReadWholeFile(const std::string& path, std::string* text);

// One line of a text: its bytes without the line break and without a '\r'
// before it, its number (the first line is 1) and the offset of its first
// byte in the text.
struct TextLine {
  std::string_view text;
  std::size_t number = 0;
  std::size_t offset = 0;
};

// Walks the lines of a text. A last line without a line break is a line; a
// text that ends with a line break has no empty line after it.
class LineIterator {
 public:
  explicit LineIterator(std::string_view text) : text_(text) {}

  // The next line into *line; false at the end of the text.
  bool Next(TextLine* line);

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  std::size_t number_ = 0;
};

// Ok when the line is UTF-8, else "FILE:LINE: byte N is not UTF-8, expected
// UTF-8 text", N counted from 1 within the line.
Status CheckUtf8Line(const TextLine& line, std::string_view file_name);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_TEXT_FILE_H_
