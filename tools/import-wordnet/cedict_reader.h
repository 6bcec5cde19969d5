// cedict_reader.h - reads a Chinese-English dictionary in the CEDICT line
// format: "TRADITIONAL SIMPLIFIED [PIN1 YIN1] /gloss/gloss/", '#' lines as
// comments. The text may come wrapped in a JavaScript module,
// "module.exports = `...`;", as an npm package ships it; the wrapper is
// removed and lines keep their numbers in the file.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_CEDICT_READER_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_CEDICT_READER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"

namespace tavrin::tools::wordnet {

struct CedictEntry {
  std::string traditional;
  std::string simplified;
  std::vector<std::string> glosses;  // in the order written, not empty
  std::size_t line = 0;
};

struct CedictFile {
  std::string file;
  // The comment lines before the first entry, without their '#': the
  // dictionary's name and licence.
  std::vector<std::string> header;
  std::vector<CedictEntry> entries;  // in file order
};

// Parses the text; a malformed line fails with "FILE:LINE: expected ...,
// found ...", and `out` is left as it was.
Status ParseCedict(std::string_view text, std::string_view file_name,
                   CedictFile* out);

// Reads and parses the file at `path`.
Status ReadCedict(const std::string& path, CedictFile* out);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_CEDICT_READER_H_
