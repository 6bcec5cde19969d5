// `tavrin-ws pairs`'s chunked reading (host StreamPairChunks) on arbitrary
// bytes, against reading, scoring and formatting the same bytes one line at
// a time (PairLineReader): the same output byte for byte, the same message
// for a malformed line and the same counts, for chunk sizes down to a byte
// and one to three scoring threads (both from the input's size), with the
// bundled knowledge base so that some words score and a header is told by
// its words.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "pair_chunks.h"
#include "pair_reader.h"
#include "record_check.h"
#include "word_lookup.h"
#include "word_scorer.h"

namespace {

using tavrin::host::PairLineParts;

bool IsWord(std::string_view field) {
  return !tavrin::host::FindTypedSenses(field).senses.empty();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Require(tavrin::host::LoadKnowledgeBase(TAVRIN_SAMPLE_KB).ok,
          "the bundled knowledge base loads");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size > 1 << 14) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string expected;
  std::size_t pairs = 0, unknown = 0;
  std::istringstream line_in(text);
  tavrin::host::PairLineReader reader(line_in, "in.tsv", IsWord);
  tavrin::host::WordScorer scorer{tavrin::Tuning{}};
  tavrin::host::PairLine line;
  while (reader.Next(&line)) {
    const PairLineParts parts{line.blank, line.header, line.word1, line.word2};
    std::optional<double> score;
    if (!line.blank && !line.header) {
      ++pairs;
      score = scorer.BestOfWords(line.word1, line.word2);
      if (!score) ++unknown;
    }
    tavrin::host::AppendPairOutputLine(line.text, parts, score, &expected);
  }

  std::string got;
  std::istringstream chunk_in(text);
  tavrin::host::PairChunkOptions options;
  options.chunk_bytes = 1 + size % 61;
  options.jobs = 1 + static_cast<unsigned>(size % 3);
  options.window = 1 + size % 5;
  const tavrin::host::PairChunkResult result = tavrin::host::StreamPairChunks(
      chunk_in, "in.tsv", IsWord, {}, tavrin::Tuning{},
      tavrin::host::SenseChoice{}, options, tavrin::host::AppendPairOutputLine,
      [&](std::string_view output, std::size_t) {
        got.append(output);
        return true;
      },
      [] { return true; });
  Require(got == expected, "the output of the line-by-line reading");
  Require(result.status.ok == reader.status().ok &&
              result.status.message == reader.status().message,
          "the same message for a malformed line");
  Require(result.pairs == pairs && result.unknown == unknown,
          "the same counts");
  Require(!result.output_closed, "the output stays open");
  return 0;
}
