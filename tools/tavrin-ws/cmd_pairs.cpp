// pairs [FILE|-]
#include <memory>
#include <string>
#include <string_view>

#include "commands.h"
#include "exit_codes.h"
#include "standard_output.h"
#include "pair_chunks.h"
#include "progress_line.h"
#include "stream_output.h"

namespace tavrin::tools::ws {

int RunPairs(const Context& context) {
  const std::vector<std::string>& operands = context.options.operands;
  const std::string path = operands.empty() ? "-" : operands[0];
  // `pairs p.tsv >> p.tsv` would read its own lines for ever.
  int refused = 0;
  if (!OutputIsNoInput(context, {"the output", "-"},
                       {{"the pair file", path}}, &refused)) {
    return refused;
  }
  std::unique_ptr<std::istream> file;
  std::istream* in = nullptr;
  Status opened = OpenInput(context, path, &file, &in);
  if (!opened.ok) return Fail(context, opened.message);

  // Lines are parsed, scored and formatted on the scoring threads, a chunk
  // of the input at a time; this thread only reads and the writer only
  // writes each chunk's output.
  const std::string pos(RunPos(context));

  // Touched by the writer thread only, until the stream has ended.
  std::size_t pairs = 0;
  bool closed_pipe = false;
  const auto progress = StreamProgressLine(context, "pairs");
  auto write = [&](std::string_view output, std::size_t chunk_pairs) {
    context.out.write(output.data(),
                      static_cast<std::streamsize>(output.size()));
    if (progress) {
      for (std::size_t i = 0; i < chunk_pairs; ++i) progress(++pairs, false);
    } else {
      pairs += chunk_pairs;
    }
    return StillWriting(context.out, &closed_pipe);
  };
  auto flush = [&] {
    context.out.flush();
    return StillWriting(context.out, &closed_pipe);
  };

  host::PairChunkOptions stream;
  stream.jobs = context.options.jobs;
  const host::PairChunkResult result = host::StreamPairChunks(
      *in, path == "-" ? host::kStdinName : path, IsWord, pos,
      context.options.tuning, SenseRuleOf(context, host::SenseChoice{}),
      stream, host::AppendPairOutputLine, write, flush);
  if (progress && !result.output_closed) progress(pairs, true);
  if (result.output_closed) {
    if (closed_pipe) return kExitOk;
    return Fail(context, StandardOutputFailure());
  }
  // The lines before a malformed one are out already; the run still fails.
  if (!result.status.ok) return Fail(context, result.status.message);
  if (result.unknown > 0) {
    Warn(context, std::to_string(result.unknown) + " of " +
                      std::to_string(result.pairs) +
                      " pairs have an unknown word (score left empty)");
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
