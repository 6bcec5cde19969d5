// eval DATASET.tsv [--out FILE]
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "pair_reader.h"
#include "progress_line.h"
#include "score_format.h"
#include "standard_output.h"
#include "statistics.h"
#include "tool_output.h"
#include "word_lookup.h"
#include "pair_stream.h"
#include "stream_output.h"
#include "exit_codes.h"

namespace tavrin::tools::ws {
namespace {

// An empty value becomes "n/a", so the report keeps its line even when a statistic has no result.
std::string FormatStatistic(const std::optional<double>& value) {
  return value ? host::FormatScore(*value) : "n/a";
}

}  // namespace

int RunEval(const Context& context) {
  const std::string& dataset = context.options.operands[0];
  int refused = 0;
  if (context.options.out_path &&
      !OutputIsNoInput(context, {"--out", *context.options.out_path},
                       {{"the dataset", dataset}}, &refused)) {
    return refused;
  }
  // The closing statistics go to context.out even when --out names a file, so standard output is
  // checked against the dataset in its own right.
  if (!OutputIsNoInput(context, {"the output", "-"},
                       {{"the dataset", dataset}}, &refused)) {
    return refused;
  }
  std::unique_ptr<std::istream> file;
  std::istream* in = nullptr;
  Status opened = OpenInput(context, dataset, &file, &in);
  if (!opened.ok) return Fail(context, opened.message);

  // The per-pair file takes each result as it comes; it replaces an earlier
  // file only once complete, and before anything is printed.
  std::optional<ToolOutput> out_file;
  if (context.options.out_path) {
    out_file.emplace(context.out);
    Status status = out_file->Open(*context.options.out_path);
    if (!status.ok) return Fail(context, status.message);
    out_file->stream() << "word1\tword2\trating\tscore\n";
  }

  host::RatedPairReader reader(*in, dataset == "-" ? host::kStdinName : dataset, IsWord);
  host::RatedPair pair;
  auto read = [&](host::StreamedPair* item) {
    // False ends the stream both at the end of the input and on a read error; reader.status()
    // tells the two apart after the run.
    if (!reader.Next(&pair)) return false;
    // Swapping hands the strings over without copying them; pair is shared by all calls and holds
    // the item's old strings until the next read.
    item->first.swap(pair.word1);
    item->second.swap(pair.word2);
    // The run's --pos wins over the file's column.
    item->pos = context.options.pos ? *context.options.pos : pair.pos;
    item->text.swap(pair.rating_text);
    item->value = pair.rating;
    item->skip = false;
    return true;
  };

  std::size_t total = 0;
  // These two vectors grow together, so index i in both belongs to the same pair, as the
  // correlations need. A pair without a score counts in total only: with 10 pairs of which 2 have
  // no score, both hold 8 values and the coverage is 8/10.
  std::vector<double> ratings;
  std::vector<double> covered_scores;
  bool closed_pipe = false;
  const auto progress = StreamProgressLine(context, "pairs");
  auto write = [&](const host::StreamedPair& item,
                   const std::optional<double>& score) {
    ++total;
    if (score) {
      ratings.push_back(item.value);
      covered_scores.push_back(*score);
    }
    if (progress) progress(total, false);
    if (!out_file) return true;
    std::ostream& out = out_file->stream();
    out << item.first << '\t' << item.second << '\t' << item.text << '\t';
    // Without a score the last field stays empty but the row is still written, so the file has a
    // row for every pair.
    if (score) out << host::FormatScore(*score);
    out << '\n';
    // Only standard output is tested after each row; for a named file the status of Finish() below
    // decides.
    return !out_file->is_standard_output() ||
           StillWriting(out, &closed_pipe);
  };
  auto flush = [&] {
    if (!out_file || !out_file->is_standard_output()) return true;
    out_file->stream().flush();
    return StillWriting(out_file->stream(), &closed_pipe);
  };

  host::PairStreamOptions stream;
  stream.jobs = context.options.jobs;
  // in_avail() counts the characters that can be read without blocking; zero or -1 counts as not
  // ready.
  stream.input_ready = [in] { return in->rdbuf()->in_avail() > 0; };
  const host::PairStreamResult result = host::StreamWordPairs(
      context.options.tuning,
      SenseRuleOf(context, host::SenseChoice{}), stream, read,
      write, flush);
  if (progress && !result.output_closed) progress(total, true);
  // A closed pipe ends the run quietly with success and without statistics; other output failures
  // are reported.
  if (result.output_closed) {
    if (closed_pipe) return kExitOk;
    return Fail(context, StandardOutputFailure());
  }
  // This must come before Finish(), or a dataset that failed halfway would replace an earlier file
  // with partial results.
  if (!reader.status().ok) return Fail(context, reader.status().message);
  if (out_file) {
    Status written = out_file->Finish();
    if (!written.ok) return Fail(context, written.message);
  }

  const std::size_t covered = ratings.size();
  if (covered < total) {
    Warn(context, std::to_string(total - covered) + " of " +
                      std::to_string(total) +
                      " pairs have an unknown word and are left out");
  }
  // With no pairs at all the coverage is "n/a", which avoids dividing zero by zero.
  context.out << "pairs\t" << total << '\n'
              << "covered\t" << covered << '\n'
              << "coverage\t"
              << (total == 0 ? std::string("n/a")
                             : host::FormatScore(static_cast<double>(covered) /
                                           static_cast<double>(total)))
              << '\n'
              << "spearman\t"
              << FormatStatistic(host::Spearman(covered_scores, ratings)) << '\n'
              << "pearson\t"
              << FormatStatistic(host::Pearson(covered_scores, ratings)) << '\n';
  return Finish(context);
}

}  // namespace tavrin::tools::ws
