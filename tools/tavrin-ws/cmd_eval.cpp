// eval DATASET.tsv [--out FILE]
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "pair_reader.h"
#include "progress_line.h"
#include "score_format.h"
#include "statistics.h"
#include "tool_output.h"
#include "word_lookup.h"
#include "word_pair_scores.h"

namespace tavrin::tools::ws {
namespace {

std::string FormatStatistic(const std::optional<double>& value) {
  return value ? FormatScore(*value) : "n/a";
}

// Into a file that replaces `path` only once it is complete ("-": standard
// output), so a full disk never leaves half a file in place of the last one.
Status WriteScores(const std::string& path,
                   const std::vector<host::RatedPair>& pairs,
                   const std::vector<std::optional<double>>& scores,
                   std::ostream& standard_output) {
  ToolOutput output(standard_output);
  TAVRIN_RETURN_IF_ERROR(output.Open(path));
  std::ostream& out = output.stream();
  out << "word1\tword2\trating\tscore\n";
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    out << pairs[i].word1 << '\t' << pairs[i].word2 << '\t'
        << pairs[i].rating_text << '\t';
    if (scores[i]) out << FormatScore(*scores[i]);
    out << '\n';
  }
  return output.Finish();
}

}  // namespace

int RunEval(const Context& context) {
  const std::string& dataset = context.options.operands[0];
  std::vector<host::RatedPair> pairs;
  {
    std::ifstream file;
    Status status = host::OpenForReading(dataset, &file);
    if (status.ok) status = host::ReadRatedPairs(file, dataset, &pairs);
    if (!status.ok) return Fail(context, status.message);
  }

  const std::vector<std::optional<double>> scores =
      host::ScoreWordPairs(
          context.options.tuning,
          context.options.senses.value_or(host::SenseChoice{}),
          context.options.jobs, pairs.size(),
          [&](std::size_t i) {
            return host::WordPairView{pairs[i].word1, pairs[i].word2};
          },
          ProgressLine(context, pairs.size(), "pairs"));

  std::vector<double> ratings;
  ratings.reserve(pairs.size());
  for (const host::RatedPair& pair : pairs) ratings.push_back(pair.rating);
  const host::Evaluation evaluation = host::Evaluate(ratings, scores);

  // The per-pair file first: if it cannot be written, the run fails before
  // anything is printed.
  if (context.options.out_path) {
    Status written =
        WriteScores(*context.options.out_path, pairs, scores, context.out);
    if (!written.ok) return Fail(context, written.message);
  }

  const std::size_t total = evaluation.pairs;
  const std::size_t covered = evaluation.covered;
  if (covered < total) {
    Warn(context, std::to_string(total - covered) + " of " +
                      std::to_string(total) +
                      " pairs have an unknown word and are left out");
  }
  context.out << "pairs\t" << total << '\n'
              << "covered\t" << covered << '\n'
              << "coverage\t" << FormatStatistic(evaluation.coverage) << '\n'
              << "spearman\t" << FormatStatistic(evaluation.spearman) << '\n'
              << "pearson\t" << FormatStatistic(evaluation.pearson) << '\n';
  return Finish(context);
}

}  // namespace tavrin::tools::ws
