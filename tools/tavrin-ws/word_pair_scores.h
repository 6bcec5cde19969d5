// word_pair_scores.h - the scores of many word pairs at once, for the bulk
// commands.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_WORD_PAIR_SCORES_H_
#define TAVRIN_TOOLS_TAVRIN_WS_WORD_PAIR_SCORES_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "command_context.h"

namespace tavrin::cli {

struct WordPairView {
  std::string_view first;
  std::string_view second;
  bool skip = false;  // carries no pair (a blank line)
};

// Scores `count` pairs (`pair_at(i)` gives pair i) on the context's threads,
// one similarity object per worker, with a progress line when standard error
// is a terminal. Each pair is scored into its own slot, so the result keeps
// the input order however the threads interleave; a skipped pair or one with
// an unknown word stays empty.
std::vector<std::optional<double>> ScoreWordPairs(
    const Context& context, std::size_t count,
    const std::function<WordPairView(std::size_t)>& pair_at);

}  // namespace tavrin::cli

#endif  // TAVRIN_TOOLS_TAVRIN_WS_WORD_PAIR_SCORES_H_
