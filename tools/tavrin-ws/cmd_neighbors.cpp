// neighbors WORD [-k N] [--with-self] [--no-synonyms] [--per-word]
//           [--min-score X] [--candidates FILE|-] [--pos P]
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "candidate_list.h"
#include "commands.h"
#include "neighbours.h"
#include "progress_line.h"
#include "score_format.h"
#include "sense_text.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace tavrin::tools::ws {
namespace {

// The candidate list of --candidates FILE, or standard input for "-".
Status ReadCandidates(const Context& context, const std::string& path,
                      host::CandidateList* list) {
  std::ifstream file;
  std::istream* in = &context.in;
  if (path != "-") {
    Status opened = host::OpenForReading(path, &file);
    if (!opened.ok) return opened;
    in = &file;
  }
  return host::ReadCandidateList(*in, path, RunPos(context), list);
}

}  // namespace

int RunNeighbors(const Context& context) {
  const Options& options = context.options;
  const std::string& word = options.operands[0];
  std::vector<TAVRIN_ULONG> senses;
  int status = 0;
  if (!SensesOfWord(context, word, &senses, &status)) return status;

  host::NeighbourQuery query;
  query.rule = host::NeighbourRule(SenseRuleOf(context, host::SenseChoice()));
  query.with_self = options.with_self;
  query.with_synonyms = !options.no_synonyms;
  query.per_word = options.per_word;
  query.language = options.lang;
  query.per_group = options.per_group;
  query.jobs = options.jobs;
  query.top_k = options.top_k;
  // A threshold alone lists everything above it.
  if (options.min_score) {
    query.min_score = *options.min_score;
    if (!options.top_k_given) {
      query.top_k = std::numeric_limits<std::size_t>::max();
    }
  }
  if (options.pos) query.pos = host::FilePartOfSpeech(*options.pos);
  host::CandidateList candidates;
  if (options.candidates) {
    Status read = ReadCandidates(context, *options.candidates, &candidates);
    if (!read.ok) return Fail(context, read.message);
    if (candidates.unknown > 0) {
      Warn(context, std::to_string(candidates.unknown) + " of " +
                        std::to_string(candidates.words) +
                        " candidate words are unknown and left out");
    }
    query.candidates = &candidates.entries;
  }
  // At most these are scored: the word's own senses, repeated candidates
  // and the filters leave fewer, so the line is ended here with the count
  // the search reached (progress comes on this thread alone).
  const std::size_t scored =
      options.candidates ? candidates.entries.size() : host::EntryCount();
  const auto line = ProgressLine(context, scored, "entries");
  std::size_t reached = 0;
  std::function<void(std::size_t)> progress;
  if (line) {
    progress = [&line, &reached](std::size_t done) {
      reached = done;
      line(done);
    };
  }
  const std::vector<host::Neighbour> nearest =
      host::NearestEntries(senses, options.tuning, query, progress);
  if (progress && reached != scored) {
    context.err << "\rtavrin-ws: scored " << reached << '/' << reached
                << " entries\n";
    context.err.flush();
  }
  for (const host::Neighbour& n : nearest) {
    context.out << host::FormatScore(n.best.score) << '\t'
                << host::SenseName(n.entry) << '\t'
                << tavrin::kb::PosOf(n.entry) << '\t'
                << host::SenseName(n.best.first);
    if (options.gloss) context.out << '\t' << host::GlossOrDefinition(n.entry);
    context.out << '\n';
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
