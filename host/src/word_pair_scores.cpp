/*
 * Scores many pairs in parallel, given as typed words or as entry numbers, and writes each result
 * at its pair's own index. Every worker has its own WordScorer, and WorkerCount gets the same
 * arguments as ParallelFor, so each worker number has a scorer.
 */
#include "word_pair_scores.h"

#include "parallel_for.h"
#include "word_scorer.h"

namespace tavrin::host {

std::vector<std::optional<double>> ScoreWordPairs(
    const Tuning& tuning, const SenseChoice& senses, unsigned jobs,
    std::size_t count,
    const std::function<WordPairView(std::size_t)>& pair_at,
    const std::function<void(std::size_t done)>& progress) {
  // Slots start empty, and skipped pairs or words without senses leave them so.
  std::vector<std::optional<double>> scores(count);
  std::vector<WordScorer> scorers(WorkerCount(count, jobs),
                                  WordScorer(tuning, senses));
  ParallelFor(
      count, jobs,
      [&](unsigned worker, std::size_t i) {
        // Called from several threads at once, so pair_at must allow that.
        const WordPairView pair = pair_at(i);
        if (pair.skip) return;
        scores[i] = scorers[worker].BestOfWords(pair.first, pair.second,
                                                pair.pos);
      },
      progress);
  return scores;
}

// The caller owns the three arrays, each with room for count values.
void ScoreEntryPairs(const Tuning& tuning, unsigned jobs, std::size_t count,
                     const TAVRIN_ULONG* first, const TAVRIN_ULONG* second,
                     double* scores,
                     const std::function<void(std::size_t done)>& progress) {
  std::vector<WordScorer> scorers(WorkerCount(count, jobs),
                                  WordScorer(tuning));
  ParallelFor(
      count, jobs,
      [&](unsigned worker, std::size_t i) {
        scores[i] = scorers[worker].Score(first[i], second[i]);
      },
      progress);
}

}  // namespace tavrin::host
