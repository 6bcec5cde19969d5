// word_pair_scores.h - the scores of many word pairs at once: best over the
// senses of each pair, on several threads.
#ifndef TAVRIN_HOST_WORD_PAIR_SCORES_H_
#define TAVRIN_HOST_WORD_PAIR_SCORES_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "Tavrin_Def.h"
#include "sense_choice.h"
#include "tavrin_tuning.h"

namespace tavrin::host {

struct WordPairView {
  std::string_view first;
  std::string_view second;
  bool skip = false;  // carries no pair (a blank line)
  // Part of speech of both words unless one names its own (FindTypedSenses);
  // empty for any.
  std::string_view pos = {};
};

// Scores `count` pairs (`pair_at(i)` gives pair i), the senses of each pair
// combined by `senses`, on `jobs` threads (0: one
// per hardware thread), one similarity object per worker. Each pair is scored
// into its own slot, so the result keeps the input order however the threads
// interleave; a skipped pair, one with an unknown word and one the sense
// rule scores no pair for stay empty (WordScorer::BestOfWords).
// `progress`, when set, is called as ParallelFor calls it.
std::vector<std::optional<double>> ScoreWordPairs(
    const Tuning& tuning, const SenseChoice& senses, unsigned jobs,
    std::size_t count,
    const std::function<WordPairView(std::size_t)>& pair_at,
    const std::function<void(std::size_t done)>& progress = {});

// Scores `count` pairs of entries, scores[i] = the score of first[i] and
// second[i], on `jobs` threads (0: one per hardware thread), one similarity
// object per worker; every entry number must be below EntryCount(). The
// result is the same for every thread count.
void ScoreEntryPairs(const Tuning& tuning, unsigned jobs, std::size_t count,
                     const TAVRIN_ULONG* first, const TAVRIN_ULONG* second,
                     double* scores,
                     const std::function<void(std::size_t done)>& progress = {});

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_WORD_PAIR_SCORES_H_
