/*
 * Turns tab-separated lines into word pairs, with a rating and an optional `pos` text in the rated
 * form. ParsePairLine judges one line from its arguments alone, and PairLineReader wraps it with a
 * stream, a line count and a status. RatedPairReader has its own loop over the same helpers,
 * because it needs more than three columns and remembers what the header said. Both readers stop
 * at the first bad line and return false from then on, as they do at the end of the input, so a
 * caller has to look at the status to tell the two apart.
 */
#include "pair_reader.h"

#include <cctype>
#include <optional>

#include "numbers.h"

namespace tavrin::host {
namespace {

struct Field {
  std::string_view text;  // without surrounding spaces
  std::size_t column;     // 1-based byte column where the field begins
};

// The field that starts at `start` and ends at `end` (a tab or the line's
// end), without its surrounding spaces.
Field FieldOf(std::string_view line, std::size_t start, std::size_t end) {
  std::string_view text = line.substr(start, end - start);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The column is taken before the spaces are stripped: in "a\t b" the second field is "b" but its
  // column is 3, just after the tab.
  return {text, start + 1};
}

std::vector<Field> SplitTabs(std::string_view line) {
  std::vector<Field> fields;
  std::size_t start = 0;
  // A tab at the very end still yields a last, empty field: "a\t" gives "a" and "". An empty line
  // gives one empty field, so the result is never empty.
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(
        FieldOf(line, start, tab == std::string_view::npos ? line.size() : tab));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

// The first `max` fields only, without allocating: a pair line needs three
// at most. Returns how many were stored.
std::size_t SplitTabs(std::string_view line, Field* fields, std::size_t max) {
  // The count is capped, so 3 means three or more: "a\tb\t3\tnote" stores "a", "b" and "3" and
  // drops the rest. With `max` of at least 1 at least one field is stored, which CheckWords relies
  // on when it reads fields[0].
  std::size_t count = 0;
  std::size_t start = 0;
  while (count < max) {
    const std::size_t tab = line.find('\t', start);
    fields[count++] =
        FieldOf(line, start, tab == std::string_view::npos ? line.size() : tab);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return count;
}

// Tabs count as blank too, so a line of tabs alone is a blank line and not a row of empty fields
// to complain about.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string Where(std::string_view source, std::size_t line) {
  return std::string(source) + ":" + std::to_string(line);
}

std::string Where(std::string_view source, std::size_t line,
                  std::size_t column) {
  return Where(source, line) + ":" + std::to_string(column);
}

// Two non-empty words in the first two fields, or the message why not.
std::optional<std::string> CheckWords(const Field* fields, std::size_t count,
                                      std::string_view source,
                                      std::size_t line) {
  if (count < 2) {
    std::string message = Where(source, line) +
                          ": expected two tab-separated words, found one "
                          "field";
    // The field is already trimmed, so a space found here lies between two words, as in "cat dog".
    if (fields[0].text.find(' ') != std::string_view::npos) {
      message += " (words separated by a space instead of a tab?)";
    }
    return message;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    // The message carries both positions: for "cat\t\t3" it gives byte column 5 in the place and
    // column 2 as the field's number.
    if (fields[i].text.empty()) {
      return Where(source, line, fields[i].column) + ": expected a word in " +
             "column " + std::to_string(i + 1) + ", found an empty field";
    }
  }
  return std::nullopt;
}

// Reads one line without its line end ("\n" or "\r\n"); false at the end.
bool NextLine(std::istream& in, std::string* line) {
  // A last line without a line end is still returned; false comes only when nothing more could be
  // read, and ReadFailure then tells the end from an error.
  if (!std::getline(in, *line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

Status ReadFailure(std::istream& in, std::string_view source) {
  if (in.bad()) return Status::Error(std::string(source) + ": read error");
  return Status::Ok();
}

// The header rule of both readers (pair_reader.h).
bool IsHeaderName(std::string_view field, char digit) {
  std::string name;
  for (char c : field) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const char* stem : {"word", "w", "term"}) {
    for (const char* joint : {"", " ", "_", "-"}) {
      if (name == std::string(stem) + joint + digit) return true;
    }
  }
  return false;
}

bool IsHeader(const Field* fields, std::size_t count,
              const WordTest& is_word) {
  if (count < 2) return false;
  // These names decide alone, whatever the third column or `is_word` says: "Word_1" with "W2" is a
  // header, as the two fields need not share a style.
  if (IsHeaderName(fields[0].text, '1') && IsHeaderName(fields[1].text, '2')) {
    return true;
  }
  // Otherwise a third column that is not a number is required, so two unnamed columns are never a
  // header. When `is_word` is set, one known word among the first two fields is enough to make the
  // line a pair; when it is empty, the third column decides.
  if (count < 3 || ParseFiniteDouble(fields[2].text)) return false;
  return !is_word || (!is_word(fields[0].text) && !is_word(fields[1].text));
}

}  // namespace

PairLineReader::PairLineReader(std::istream& in, std::string_view source,
                               WordTest is_word)
    : in_(in), source_(source), is_word_(std::move(is_word)) {}

// The order matters: blank, then header, then the word check, so neither of the first two can
// fail. On success the words in `parts` are views into `text`, which must outlive them. `number`
// is used only in messages; whether a header is allowed depends on `first`.
Status ParsePairLine(std::string_view text, bool first,
                     const WordTest& is_word, std::string_view source,
                     std::size_t number, PairLineParts* parts) {
  *parts = PairLineParts{};
  parts->blank = IsBlank(text);
  if (parts->blank) return Status::Ok();
  Field fields[3];
  const std::size_t count = SplitTabs(text, fields, 3);
  if (first && IsHeader(fields, count, is_word)) {
    parts->header = true;
    return Status::Ok();
  }
  if (auto error = CheckWords(fields, count, source, number)) {
    return Status::Error(std::move(*error));
  }
  parts->word1 = fields[0].text;
  parts->word2 = fields[1].text;
  return Status::Ok();
}

bool PairLineReader::Next(PairLine* line) {
  // A failure is final: the stream is not touched again after it.
  if (!status_.ok) return false;
  if (!NextLine(in_, &line->text)) {
    status_ = ReadFailure(in_, source_);
    return false;
  }
  // Blank lines count as well, so a header that follows a blank first line is parsed as an
  // ordinary pair line.
  line->line_number = ++number_;
  PairLineParts parts;
  status_ = ParsePairLine(line->text, number_ == 1, is_word_, source_, number_,
                          &parts);
  if (!status_.ok) return false;
  // Blank and header lines are returned with their flag set and empty words, so the caller sees
  // every line that was read.
  line->blank = parts.blank;
  line->header = parts.header;
  line->word1.assign(parts.word1);
  line->word2.assign(parts.word2);
  return true;
}

RatedPairReader::RatedPairReader(std::istream& in, std::string_view source,
                                 WordTest is_word)
    : in_(in), source_(source), is_word_(std::move(is_word)) {}

// Unlike PairLineReader, this passes over blank lines and the header, so each true result is a
// rated pair.
bool RatedPairReader::Next(RatedPair* pair) {
  std::string text;
  while (status_.ok) {
    if (!NextLine(in_, &text)) {
      status_ = ReadFailure(in_, source_);
      return false;
    }
    const std::size_t number = ++number_;
    if (IsBlank(text)) continue;
    // All the fields are needed here, since the "pos" column may be any one after the third.
    const std::vector<Field> fields = SplitTabs(text);
    if (number == 1 && IsHeader(fields.data(), fields.size(), is_word_)) {
      for (std::size_t i = 3; i < fields.size(); ++i) {
        std::string name(fields[i].text);
        for (char& c : name) {
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Stored 1-based so that 0 can mean no such column; with several, the last one wins. A
        // fourth column named "pos" has i = 3 and gives 4, and later rows read fields[3]. A row
        // too short to reach it gets an empty string.
        if (name == "pos") pos_column_ = i + 1;
      }
      continue;
    }
    if (auto error = CheckWords(fields.data(), fields.size(), source_,
                                number)) {
      status_ = Status::Error(*error);
      return false;
    }
    if (fields.size() < 3) {
      status_ = Status::Error(Where(source_, number) +
                              ": expected a rating in column 3, found only "
                              "two columns");
      return false;
    }
    const std::optional<double> rating = ParseFiniteDouble(fields[2].text);
    if (!rating) {
      status_ = Status::Error(Where(source_, number, fields[2].column) +
                              ": expected a rating (a number) in column 3, "
                              "found '" +
                              std::string(fields[2].text) + "'");
      return false;
    }
    *pair = {number,
             std::string(fields[0].text),
             std::string(fields[1].text),
             *rating,
             std::string(fields[2].text),
             pos_column_ != 0 && pos_column_ <= fields.size()
                 ? std::string(fields[pos_column_ - 1].text)
                 : std::string()};
    return true;
  }
  return false;
}

Status ReadPairLines(std::istream& in, std::string_view source,
                     std::vector<PairLine>* lines) {
  // Gathered apart from `*lines`, which is left as it was if any line fails. Blank and header
  // lines are kept in the result.
  std::vector<PairLine> result;
  PairLineReader reader(in, source);
  PairLine line;
  while (reader.Next(&line)) result.push_back(std::move(line));
  if (reader.status().ok) *lines = std::move(result);
  return reader.status();
}

Status ReadRatedPairs(std::istream& in, std::string_view source,
                      std::vector<RatedPair>* pairs) {
  // As in ReadPairLines, the caller's vector changes only when the whole input was read without an
  // error.
  std::vector<RatedPair> result;
  RatedPairReader reader(in, source);
  RatedPair pair;
  while (reader.Next(&pair)) result.push_back(std::move(pair));
  if (reader.status().ok) *pairs = std::move(result);
  return reader.status();
}

}  // namespace tavrin::host
