// pair_reader.h - tab-separated word-pair files: the input of `pairs` (two
// words and anything after them) and rated datasets for `eval` (word1, word2,
// rating; a header line and further columns allowed).
//
// Every error names the source, the line and, where it helps, the column:
// "pairs.tsv:7: expected two tab-separated words, found one field".
#ifndef TAVRIN_HOST_PAIR_READER_H_
#define TAVRIN_HOST_PAIR_READER_H_

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin_status.h"

namespace tavrin::host {

// Name under which standard input appears in messages.
constexpr std::string_view kStdinName = "<stdin>";

struct PairLine {
  std::size_t line_number = 0;  // from 1
  std::string text;             // the line as read, without its line end
  bool blank = false;           // only blanks: carries no pair
  std::string word1;
  std::string word2;
};

struct RatedPair {
  std::size_t line_number = 0;
  std::string word1;
  std::string word2;
  double rating = 0;
  std::string rating_text;  // as written, for echoing it unchanged
};

// Reads every line; a line with fewer than two fields or an empty word is an
// error, and nothing is returned then. Blank lines are kept (as blank) so
// that they can be echoed in place.
Status ReadPairLines(std::istream& in, std::string_view source,
                     std::vector<PairLine>* lines);

// Reads a rated dataset. The first line is taken as a header when its third
// field is not a number; blank lines are skipped; every other line needs two
// words and a finite number.
Status ReadRatedPairs(std::istream& in, std::string_view source,
                      std::vector<RatedPair>* pairs);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_PAIR_READER_H_
