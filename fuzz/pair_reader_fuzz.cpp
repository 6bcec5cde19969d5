// The word layer's readers of word-pair files (`pairs`) and rated datasets
// (`eval`, tavrin.evaluate) on arbitrary bytes, whole and line by line, with
// and without a test of which fields are words (it decides headers).
//
// Beyond "no crash", it checks against the input itself: one line read per
// input line, each kept as written (without its line end); only the first
// line can be a header; the words are the first two tab-separated fields
// without their surrounding blanks, never empty; ratings are finite and their
// text is what the third field holds, a part of speech a later field; a
// refusal names the source and the line, and the line-by-line reader gives
// exactly the lines before it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pair_reader.h"
#include "record_check.h"

namespace {

using tavrin::host::PairLine;
using tavrin::host::PairLineReader;
using tavrin::host::RatedPair;
using tavrin::host::RatedPairReader;
using tavrin::host::WordTest;
using tavrin::Status;

// The input's lines, split independently of the reader.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Field(const std::string& line, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = line.find('\t', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  const std::size_t end = line.find('\t', start);
  std::string field = line.substr(start, end == std::string::npos
                                             ? std::string::npos
                                             : end - start);
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

void RequireNamesALine(const Status& status, std::size_t line_count) {
  Require(status.message.rfind("in.tsv:", 0) == 0, "message names the source");
  const std::size_t number = std::stoul(status.message.substr(7));
  Require(number >= 1 && number <= line_count, "message names a line");
}

void CheckPairLines(const std::vector<PairLine>& read,
                    const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < read.size(); ++i) {
    const PairLine& line = read[i];
    Require(line.line_number == i + 1, "line numbers count from 1");
    Require(line.text == lines[i], "line kept as written");
    Require(line.blank == IsBlank(lines[i]), "blank lines marked");
    if (line.header) {
      Require(i == 0 && !line.blank, "a header only on line 1");
      Require(line.word1.empty() && line.word2.empty(), "a header has no words");
    }
    if (line.blank || line.header) continue;
    Require(!line.word1.empty() && !line.word2.empty(), "words present");
    Require(line.word1 == Field(lines[i], 0) &&
                line.word2 == Field(lines[i], 1),
            "words are the first two fields");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = Lines(text);

  {
    std::istringstream in(text);
    std::vector<PairLine> read;
    const Status status = tavrin::host::ReadPairLines(in, "in.tsv", &read);
    if (!status.ok) {
      RequireNamesALine(status, lines.size());
      Require(read.empty(), "nothing returned on an error");
    } else {
      Require(read.size() == lines.size(), "one pair line per input line");
    }
    CheckPairLines(read, lines);
  }
  // Line by line, with a word test that makes some first lines headers and
  // others not: the lines before a refusal are all given.
  for (const WordTest& is_word :
       {WordTest(), WordTest([](std::string_view f) {
          return !f.empty() && f[0] >= 'a' && f[0] <= 'm';
        })}) {
    std::istringstream in(text);
    PairLineReader reader(in, "in.tsv", is_word);
    std::vector<PairLine> read;
    PairLine line;
    while (reader.Next(&line)) read.push_back(line);
    if (!reader.status().ok) {
      RequireNamesALine(reader.status(), lines.size());
      Require(std::stoul(reader.status().message.substr(7)) == read.size() + 1,
              "the lines before the refusal are given");
    } else {
      Require(read.size() == lines.size(), "one pair line per input line");
    }
    CheckPairLines(read, lines);
  }
  {
    std::istringstream in(text);
    std::vector<RatedPair> read;
    const Status status = tavrin::host::ReadRatedPairs(in, "in.tsv", &read);
    if (!status.ok) {
      RequireNamesALine(status, lines.size());
      Require(read.empty(), "nothing returned on an error");
      return 0;
    }
    std::size_t previous = 0;
    for (const RatedPair& pair : read) {
      Require(pair.line_number > previous && pair.line_number <= lines.size(),
              "pairs in line order");
      previous = pair.line_number;
      const std::string& line = lines[pair.line_number - 1];
      Require(std::isfinite(pair.rating), "rating finite");
      Require(pair.word1 == Field(line, 0) && pair.word2 == Field(line, 1) &&
                  !pair.word1.empty() && !pair.word2.empty(),
              "words are the first two fields");
      Require(pair.rating_text == Field(line, 2), "rating text as written");
      bool pos_is_a_field = pair.pos.empty();
      const int fields =
          static_cast<int>(std::count(line.begin(), line.end(), '\t')) + 1;
      for (int k = 3; !pos_is_a_field && k < fields; ++k) {
        pos_is_a_field = pair.pos == Field(line, k);
      }
      Require(pos_is_a_field, "part of speech from a later field");
    }
  }
  return 0;
}
