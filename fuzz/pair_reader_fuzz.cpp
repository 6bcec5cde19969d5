// The word layer's readers of word-pair files (`pairs`) and rated datasets
// (`eval`, tavrin.evaluate) on arbitrary bytes.
//
// Beyond "no crash", it checks against the input itself: one line read per
// input line, each kept as written (without its line end); the words are the
// first two tab-separated fields without their surrounding blanks, never
// empty; ratings are finite and their text is what the third field holds;
// a refusal names the source and the line.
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

using tavrin::Status;
using tavrin::host::PairLine;
using tavrin::host::RatedPair;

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
      for (std::size_t i = 0; i < read.size(); ++i) {
        const PairLine& line = read[i];
        Require(line.line_number == i + 1, "line numbers count from 1");
        Require(line.text == lines[i], "line kept as written");
        Require(line.blank == IsBlank(lines[i]), "blank lines marked");
        if (line.blank) continue;
        // Only a first line can be a header; it carries no pair.
        Require(!line.header || i == 0, "a header only on line 1");
        if (line.header) {
          Require(line.word1.empty() && line.word2.empty(),
                  "a header has no words");
          continue;
        }
        Require(!line.word1.empty() && !line.word2.empty(), "words present");
        Require(line.word1 == Field(lines[i], 0) &&
                    line.word2 == Field(lines[i], 1),
                "words are the first two fields");
      }
    }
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
    }
  }
  return 0;
}
