// pairs [FILE|-]
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "pair_reader.h"
#include "progress_line.h"
#include "score_format.h"
#include "word_lookup.h"
#include "word_pair_scores.h"

namespace tavrin::tools::ws {

int RunPairs(const Context& context) {
  const std::vector<std::string>& operands = context.options.operands;
  const bool from_stdin = operands.empty() || operands[0] == "-";
  std::vector<host::PairLine> lines;
  if (from_stdin) {
    Status read = host::ReadPairLines(context.in, host::kStdinName, &lines);
    if (!read.ok) return Fail(context, read.message);
  } else {
    std::ifstream file;
    Status status = host::OpenForReading(operands[0], &file);
    if (status.ok) status = host::ReadPairLines(file, operands[0], &lines);
    if (!status.ok) return Fail(context, status.message);
  }

  const std::vector<std::optional<double>> scores =
      host::ScoreWordPairs(
          context.options.tuning,
          context.options.senses.value_or(host::SenseChoice{}),
          context.options.jobs, lines.size(),
          [&](std::size_t i) {
            return host::WordPairView{lines[i].word1, lines[i].word2,
                                      lines[i].blank};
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

}  // namespace tavrin::tools::ws
