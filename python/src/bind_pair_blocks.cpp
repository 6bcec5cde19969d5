// tavrin._tavrin._score_pair_block (for tavrin.dask): a block of whole
// lines of a pair file
// scored as `tavrin-ws pairs` scores the file, by the same reader
// (StreamPairChunks, the rules of pair_reader.h), so that a job that splits
// a file into blocks prints what the program prints for the whole file.
#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "binding.h"
#include "pair_chunks.h"
#include "pair_reader.h"
#include "py_input.h"
#include "scorer.h"
#include "word_lookup.h"

namespace py = pybind11;

namespace tavrin::python {
namespace {

constexpr char kDoc[] = R"(Scores a block of whole lines of a pair file.

_score_pair_block(scorer, data, first_line, source, threads=1)
    -> (output, lines, pairs, unknown, error)

data: bytes, whole lines of the file (the last one may lack its line end
only at the end of the file); first_line: the number of its first line in
the file, from 1 (the file's first line may be a header); source: the
file's name in messages. output is what `tavrin-ws pairs` prints for these
lines; lines, pairs and unknown count the lines written, the pair lines
among them and those with an unknown word. error is None, or the message
of the first malformed line ("FILE:LINE[:COLUMN]: ...", its number in the
whole file), output then holding the lines before it. Scores on `threads`
threads (0: one per hardware thread) without the GIL.)";

bool IsWord(std::string_view field) {
  return !host::FindTypedSenses(field).senses.empty();
}

// The malformed line's message numbered in the whole file: the stream
// numbers lines from the block's start.
std::string Renumbered(std::string_view data, std::size_t lines_before,
                       std::size_t first_line, std::string_view source) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < lines_before; ++i) {
    start = data.find('\n', start) + 1;
  }
  std::size_t end = data.find('\n', start);
  if (end == std::string_view::npos) end = data.size();
  std::string_view text = data.substr(start, end - start);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  host::PairLineParts parts;
  const bool first = first_line == 1 && lines_before == 0;
  return host::ParsePairLine(text, first, IsWord, source,
                             first_line + lines_before, &parts)
      .message;
}

py::tuple ScorePairBlock(const Scorer& s, py::bytes data, long long first_line,
                         const std::string& source, long long threads) {
  if (first_line < 1) throw py::value_error("first_line must be at least 1");
  host::PairChunkOptions options;
  options.jobs = ThreadCount(threads);
  const auto first = static_cast<std::size_t>(first_line);
  // Only the file's first line may be a header. The reader tests the first
  // line of its stream, so a later block is read after a blank line, which
  // is echoed as it is and dropped again here.
  const std::string lead = first == 1 ? "" : "\n";
  std::string input = lead + std::string(data);  // copied with the GIL held
  struct Outcome {
    std::string output;
    std::size_t lines = 0;
    host::PairChunkResult result;
    std::optional<std::string> error;
  } outcome;
  WithKb(*s.kb, [&] {
    std::istringstream in(input);
    auto write = [&](std::string_view chunk, std::size_t) {
      outcome.output.append(chunk);
      return true;
    };
    outcome.result = host::StreamPairChunks(
        in, source, IsWord, "", s.tuning, s.WordSenses(), options,
        host::AppendPairOutputLine, write, [] { return true; });
    outcome.output.erase(0, lead.size());
    for (char c : outcome.output) outcome.lines += c == '\n';
    if (!outcome.result.status.ok) {
      outcome.error = Renumbered(std::string_view(input).substr(lead.size()),
                                 outcome.lines, first, source);
    }
    return 0;
  });
  py::object error = py::none();
  if (outcome.error) error = py::str(*outcome.error);
  return py::make_tuple(py::bytes(outcome.output), outcome.lines,
                        outcome.result.pairs, outcome.result.unknown, error);
}

}  // namespace

void BindPairBlocks(py::module_& module) {
  module.def("_score_pair_block", &ScorePairBlock, py::arg("scorer"),
             py::arg("data"), py::arg("first_line"), py::arg("source"),
             py::arg("threads") = 1, kDoc);
}

}  // namespace tavrin::python
