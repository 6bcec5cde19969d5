// pair_reader.h - tab-separated word-pair files: the input of `pairs` (two
// words and anything after them) and rated datasets for `eval` (word1, word2,
// rating; a header line and further columns allowed).
//
// Every error names the source, the line and, where it helps, the column:
// "pairs.tsv:7: expected two tab-separated words, found one field".
#ifndef TAVRIN_HOST_PAIR_READER_H_
#define TAVRIN_HOST_PAIR_READER_H_

#include <cstddef>
#include <functional>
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
  bool header = false;          // the first line, naming the columns
  std::string word1;
  std::string word2;
};

struct RatedPair {
  std::size_t line_number = 0;
  std::string word1;
  std::string word2;
  double rating = 0;
  std::string rating_text;  // as written, for echoing it unchanged
  // The pair's part of speech from the column a header names "pos" (any
  // case); empty when the file has no such column or the field is empty.
  std::string pos;
};

// Whether a field is a word of the knowledge base.
using WordTest = std::function<bool(std::string_view)>;

// What one line of a pair file holds; the words point into the line.
struct PairLineParts {
  bool blank = false;   // only blanks: carries no pair
  bool header = false;  // the first line, naming the columns
  std::string_view word1;
  std::string_view word2;
};

// The rules for one line of a pair file (`pairs`), `text` without its line
// end (the "\r" of a "\r\n" already dropped): blank when it holds only
// spaces and tabs; the header when `first` and the header rule below hold;
// else its first two tab-separated fields, trimmed of spaces, are the words,
// and a line without two non-empty words is an error at
// "source:number[:column]". PairLineReader and the chunked stream
// (pair_chunks.h) both read lines by it.
Status ParsePairLine(std::string_view text, bool first,
                     const WordTest& is_word, std::string_view source,
                     std::size_t number, PairLineParts* parts);

// One line at a time, for streaming: Next() gives the next line (blank and
// header lines too, marked) and false at the end or at the first malformed
// line, whose message status() then holds.
//
// The first line is a header when its first two fields name the columns
// ("word1" and "word2", "w1" and "w2", "term 1" and "term 2", any case), or
// when its third field is not a number and neither of its first two fields
// is a word (`is_word`; without one, any first line whose third field is not
// a number). `pairs` and `eval` share the rule.
class PairLineReader {
 public:
  PairLineReader(std::istream& in, std::string_view source,
                 WordTest is_word = {});
  bool Next(PairLine* line);
  const Status& status() const { return status_; }

 private:
  std::istream& in_;
  std::string source_;
  WordTest is_word_;
  std::size_t number_ = 0;
  Status status_ = Status::Ok();
};

// The same for rated datasets: blank lines and the header are skipped.
class RatedPairReader {
 public:
  RatedPairReader(std::istream& in, std::string_view source,
                  WordTest is_word = {});
  bool Next(RatedPair* pair);
  const Status& status() const { return status_; }

 private:
  std::istream& in_;
  std::string source_;
  std::size_t number_ = 0;
  WordTest is_word_;
  std::size_t pos_column_ = 0;  // 0: none
  Status status_ = Status::Ok();
};

// Reads every line; a line with fewer than two fields or an empty word is an
// error, and nothing is returned then. Blank lines are kept (as blank) so
// that they can be echoed in place.
Status ReadPairLines(std::istream& in, std::string_view source,
                     std::vector<PairLine>* lines);

// Reads a rated dataset. The first line is taken as a header when its third
// field is not a number; blank lines are skipped; every other line needs two
// words and a finite number. A header field "pos" (any case) after the
// third names the column of each pair's part of speech.
Status ReadRatedPairs(std::istream& in, std::string_view source,
                      std::vector<RatedPair>* pairs);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_PAIR_READER_H_
