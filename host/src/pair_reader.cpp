#include "pair_reader.h"

#include <optional>

#include "numbers.h"

namespace tavrin::host {
namespace {

struct Field {
  std::string_view text;  // without surrounding spaces
  std::size_t column;     // 1-based byte column where the field begins
};

std::vector<Field> SplitTabs(std::string_view line) {
  std::vector<Field> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    std::string_view text = line.substr(start, tab == std::string_view::npos
                                                   ? std::string_view::npos
                                                   : tab - start);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    fields.push_back({text, start + 1});
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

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
std::optional<std::string> CheckWords(const std::vector<Field>& fields,
                                      std::string_view source,
                                      std::size_t line) {
  if (fields.size() < 2) {
    std::string message = Where(source, line) +
                          ": expected two tab-separated words, found one "
                          "field";
    if (fields[0].text.find(' ') != std::string_view::npos) {
      message += " (words separated by a space instead of a tab?)";
    }
    return message;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    if (fields[i].text.empty()) {
      return Where(source, line, fields[i].column) + ": expected a word in " +
             "column " + std::to_string(i + 1) + ", found an empty field";
    }
  }
  return std::nullopt;
}

// Reads one line without its line end ("\n" or "\r\n"); false at the end.
bool NextLine(std::istream& in, std::string* line) {
  if (!std::getline(in, *line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

Status ReadFailure(std::istream& in, std::string_view source) {
  if (in.bad()) return Status::Error(std::string(source) + ": read error");
  return Status::Ok();
}

}  // namespace

Status ReadPairLines(std::istream& in, std::string_view source,
                     std::vector<PairLine>* lines) {
  std::vector<PairLine> result;
  std::string text;
  for (std::size_t number = 1; NextLine(in, &text); ++number) {
    PairLine line;
    line.line_number = number;
    line.blank = IsBlank(text);
    if (!line.blank) {
      const std::vector<Field> fields = SplitTabs(text);
      if (auto error = CheckWords(fields, source, number)) {
        return Status::Error(*error);
      }
      line.word1 = fields[0].text;
      line.word2 = fields[1].text;
    }
    line.text = std::move(text);
    result.push_back(std::move(line));
  }
  Status status = ReadFailure(in, source);
  if (status.ok) *lines = std::move(result);
  return status;
}

Status ReadRatedPairs(std::istream& in, std::string_view source,
                      std::vector<RatedPair>* pairs) {
  std::vector<RatedPair> result;
  std::string text;
  for (std::size_t number = 1; NextLine(in, &text); ++number) {
    if (IsBlank(text)) continue;
    const std::vector<Field> fields = SplitTabs(text);
    std::optional<double> rating;
    if (fields.size() >= 3) rating = ParseFiniteDouble(fields[2].text);
    // "word1 word2 score" and the like.
    if (number == 1 && !rating) continue;
    if (auto error = CheckWords(fields, source, number)) {
      return Status::Error(*error);
    }
    if (fields.size() < 3) {
      return Status::Error(Where(source, number) +
                           ": expected a rating in column 3, found only two "
                           "columns");
    }
    if (!rating) {
      return Status::Error(Where(source, number, fields[2].column) +
                           ": expected a rating (a number) in column 3, "
                           "found '" +
                           std::string(fields[2].text) + "'");
    }
    result.push_back({number, std::string(fields[0].text),
                      std::string(fields[1].text), *rating,
                      std::string(fields[2].text)});
  }
  Status status = ReadFailure(in, source);
  if (status.ok) *pairs = std::move(result);
  return status;
}

}  // namespace tavrin::host
