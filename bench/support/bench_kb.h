// Set-up shared by the benchmarks: generated knowledge-base files in a
// scratch directory, loading them, and picking entry pairs. All of it runs
// off the clock.
#ifndef TAVRIN_BENCH_SUPPORT_BENCH_KB_H_
#define TAVRIN_BENCH_SUPPORT_BENCH_KB_H_

#include <cstdint>
#include <string>
#include <vector>

#include "Tavrin_Def.h"
#include "kb_generator.h"
#include "tavrin_tuning.h"

namespace tavrin::bench {

// A directory of the process's own under the system's temporary directory,
// removed with everything in it when the process exits normally.
const std::string& ScratchDir();

// Path of a knowledge-base file generated from `options` into the scratch
// directory; generated on the first request for that name.
std::string GeneratedKbFile(const std::string& name,
                            const tools::KbGeneratorOptions& options);

// The bundled sample knowledge base.
std::string SampleKbPath();

// Loads `path` unless it is what is loaded already. Exits the process with
// the loader's message on failure: a benchmark without its data measures
// nothing.
void UseKb(const std::string& path);

// Size in bytes of a file.
std::uint64_t FileSize(const std::string& path);

// Prints the message and exits with status 1.
[[noreturn]] void Fail(const std::string& message);

struct EntryPair {
  TAVRIN_ULONG a;
  TAVRIN_ULONG b;
};

// Up to `count` random pairs of distinct entries of the loaded knowledge base
// whose main (root) concepts are equal, or differ, as asked. The same seed
// and knowledge base give the same pairs.
std::vector<EntryPair> PairsByMainConcept(bool equal_main, std::size_t count,
                                          std::uint64_t seed);

// Scores are measured under the command-line program's default tuning
// values, under which an entry scores 1 with itself.
using Tuning = ::tavrin::Tuning;

}  // namespace tavrin::bench

#endif  // TAVRIN_BENCH_SUPPORT_BENCH_KB_H_
