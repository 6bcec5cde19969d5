// omw_tab_reader.h - reads the tab files of wordnets that link the words of
// another language to WordNet 3.0 synsets: an optional header line
// "# NAME<TAB>LANG<TAB>URL<TAB>LICENCE", then one link per line,
// "OFFSET-POS<TAB>LANG:TYPE<TAB>TEXT", where OFFSET is 8 digits and POS one
// of n, v, a, s, r. Only the "lemma" lines are kept; definitions and
// examples ("LANG:def", "LANG:exe") are checked for shape and dropped.
// Further lines starting with '#' are comments; blank lines are skipped.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_OMW_TAB_READER_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_OMW_TAB_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"

namespace tavrin::tools::wordnet {

struct OmwLink {
  std::uint32_t offset = 0;  // as written: a WordNet 3.0 offset
  char pos = 'n';            // 'n', 'v', 'a', 's' or 'r'
  std::string lemma;         // as written, well-formed UTF-8, not empty
  std::size_t line = 0;
};

struct OmwTabFile {
  std::string file;  // as named in messages
  // The header's fields; empty when the file has no header.
  std::string project;
  std::string language;
  std::string url;
  std::string licence;
  std::vector<OmwLink> links;  // in file order
};

// Parses the text of a tab file. A malformed line fails with
// "FILE:LINE: expected ..., found ...", and `out` is left as it was.
Status ParseOmwTab(std::string_view text, std::string_view file_name,
                   OmwTabFile* out);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_OMW_TAB_READER_H_
