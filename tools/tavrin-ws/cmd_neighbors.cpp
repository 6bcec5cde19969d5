// neighbors WORD [-k N]
#include <string>
#include <vector>

#include "commands.h"
#include "neighbours.h"
#include "progress_line.h"
#include "score_format.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace tavrin::tools::ws {

int RunNeighbors(const Context& context) {
  const std::string& word = context.options.operands[0];
  std::vector<TAVRIN_ULONG> senses;
  int status = 0;
  if (!SensesOfWord(context, word, &senses, &status)) return status;
  const TAVRIN_ULONG entries = host::EntryCount();
  const std::vector<host::Neighbour> nearest = host::NearestEntries(
      senses, context.options.tuning,
      context.options.senses.value_or(host::DefaultNeighborSenses()),
      context.options.with_self, context.options.jobs,
      context.options.top_k, ProgressLine(context, entries, "entries"));
  for (const host::Neighbour& n : nearest) {
    context.out << FormatScore(n.best.score) << '\t'
                << host::SenseName(n.entry) << '\t'
                << tavrin::kb::PosOf(n.entry) << '\t'
                << host::SenseName(n.best.first) << '\n';
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
