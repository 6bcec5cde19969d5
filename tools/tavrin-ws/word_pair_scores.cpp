/*
 * Turns each pair into two sense lists on a worker thread and keeps the score that the worker's
 * own scorer finds for them.
 */
#include "word_pair_scores.h"

#include "kb_session.h"
#include "parallel_for.h"
#include "progress_line.h"
#include "word_scorer.h"

namespace tavrin::cli {

std::vector<std::optional<double>> ScoreWordPairs(
    const Context& context, std::size_t count,
    const std::function<WordPairView(std::size_t)>& pair_at) {
  std::vector<std::optional<double>> scores(count);
  // Sized from the same count and jobs as the loop below, because the worker number indexes this
  // vector without a bounds check.
  std::vector<WordScorer> scorers(WorkerCount(count, context.options.jobs),
                                  WordScorer(context.options.tuning, context.options.senses.value_or(SenseChoice{})));
  ParallelFor(
      count, context.options.jobs,
      [&](unsigned worker, std::size_t i) {
        // Runs on the worker threads, so pair_at must allow concurrent calls, and the text behind
        // its views must outlive this iteration.
        const WordPairView pair = pair_at(i);
        if (pair.skip) return;
        const std::vector<TAVRIN_ULONG> first = SensesOf(pair.first);
        const std::vector<TAVRIN_ULONG> second = SensesOf(pair.second);
        // Returning here leaves the slot as nullopt, which callers can tell apart from a real
        // score of 0.
        if (first.empty() || second.empty()) return;
        scores[i] = scorers[worker].Best(first, second).score;
      },
      ProgressLine(context, count, "pairs"));
  return scores;
}

}  // namespace tavrin::cli
