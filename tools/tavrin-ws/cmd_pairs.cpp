// pairs [FILE|-]
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "kb_session.h"
#include "numbers.h"
#include "pair_reader.h"
#include "parallel_for.h"
#include "progress_line.h"
#include "word_scorer.h"

namespace tavrin::cli {

int RunPairs(const Context& context) {
  const std::vector<std::string>& operands = context.options.operands;
  const bool from_stdin = operands.empty() || operands[0] == "-";
  std::vector<PairLine> lines;
  if (from_stdin) {
    Status read = ReadPairLines(context.in, kStdinName, &lines);
    if (!read.ok) return Fail(context, read.message);
  } else {
    std::ifstream file;
    Status status = OpenForReading(operands[0], &file);
    if (status.ok) status = ReadPairLines(file, operands[0], &lines);
    if (!status.ok) return Fail(context, status.message);
  }

  // Every line is scored into its own slot, so the output keeps the input
  // order however the threads interleave.
  std::vector<std::optional<double>> scores(lines.size());
  std::vector<WordScorer> scorers(
      WorkerCount(lines.size(), context.options.jobs),
      WordScorer(context.options.tuning));
  ParallelFor(
      lines.size(), context.options.jobs,
      [&](unsigned worker, std::size_t i) {
        const PairLine& line = lines[i];
        if (line.blank) return;
        const std::vector<TAVRIN_ULONG> first = SensesOf(line.word1);
        const std::vector<TAVRIN_ULONG> second = SensesOf(line.word2);
        if (first.empty() || second.empty()) return;
        scores[i] = scorers[worker].Best(first, second).score;
      },
      ProgressLine(context, lines.size(), "pairs"));

  std::size_t pairs = 0;
  std::size_t unknown = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    context.out << lines[i].text;
    if (!lines[i].blank) {
      ++pairs;
      context.out << '\t';
      if (scores[i]) {
        context.out << FormatScore(*scores[i]);
      } else {
        ++unknown;
      }
    }
    context.out << '\n';
  }
  if (unknown > 0) {
    Warn(context, std::to_string(unknown) + " of " + std::to_string(pairs) +
                      " pairs have an unknown word (score left empty)");
  }
  return Finish(context);
}

}  // namespace tavrin::cli
