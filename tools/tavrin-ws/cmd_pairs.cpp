// pairs [FILE|-]
#include <memory>
#include <optional>
#include <string>

#include "commands.h"
#include "exit_codes.h"
#include "pair_reader.h"
#include "pair_stream.h"
#include "progress_line.h"
#include "score_format.h"
#include "stream_output.h"

namespace tavrin::tools::ws {
namespace {

enum LineKind : int { kPair = 0, kBlank = 1, kHeader = 2 };

}  // namespace

int RunPairs(const Context& context) {
  const std::vector<std::string>& operands = context.options.operands;
  const std::string path = operands.empty() ? "-" : operands[0];
  std::unique_ptr<std::istream> file;
  std::istream* in = nullptr;
  Status opened = OpenInput(context, path, &file, &in);
  if (!opened.ok) return Fail(context, opened.message);

  host::PairLineReader reader(*in, path == "-" ? host::kStdinName : path, IsWord);
  host::PairLine line;
  const std::string pos(RunPos(context));
  auto read = [&](host::StreamedPair* item) {
    if (!reader.Next(&line)) return false;
    item->text.swap(line.text);
    item->first.swap(line.word1);
    item->second.swap(line.word2);
    item->pos = pos;
    item->tag = line.header ? kHeader : line.blank ? kBlank : kPair;
    item->skip = item->tag != kPair;
    return true;
  };

  // Touched by the writer thread only, until the stream has ended.
  std::size_t pairs = 0, unknown = 0;
  bool closed_pipe = false;
  const auto progress = StreamProgressLine(context, "pairs");
  auto write = [&](const host::StreamedPair& item,
                   const std::optional<double>& score) {
    context.out << item.text;
    if (item.tag == kHeader) {
      context.out << "\tscore";
    } else if (item.tag == kPair) {
      ++pairs;
      context.out << '\t';
      if (score) {
        context.out << FormatScore(*score);
      } else {
        ++unknown;
      }
      if (progress) progress(pairs, false);
    }
    context.out << '\n';
    return StillWriting(context.out, &closed_pipe);
  };
  auto flush = [&] {
    context.out.flush();
    return StillWriting(context.out, &closed_pipe);
  };

  host::PairStreamOptions stream;
  stream.jobs = context.options.jobs;
  stream.input_ready = [in] { return in->rdbuf()->in_avail() > 0; };
  const host::PairStreamResult result = host::StreamWordPairs(
      context.options.tuning,
      SenseRuleOf(context, host::SenseChoice{}), stream, read,
      write, flush);
  if (progress && !result.output_closed) progress(pairs, true);
  if (result.output_closed) {
    if (closed_pipe) return kExitOk;
    return Fail(context, "cannot write standard output");
  }
  // The lines before a malformed one are out already; the run still fails.
  if (!reader.status().ok) return Fail(context, reader.status().message);
  if (unknown > 0) {
    Warn(context, std::to_string(unknown) + " of " + std::to_string(pairs) +
                      " pairs have an unknown word (score left empty)");
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
