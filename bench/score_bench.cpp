// CountWS on the bundled knowledge base and on generated ones, for pairs of
// entries with equal and with different main concepts; beside each, the
// floor: the knowledge-base calls those very scores made, replayed directly.
// (CountWS - floor) / CountWS is the similarity library's own share.
#include <string>

#include "benchmark/benchmark.h"
#include "support/bench_kb.h"
#include "support/bench_main.h"
#include "support/minimum.h"
#include "support/score_loops.h"

namespace tavrin::bench {
namespace {

constexpr std::size_t kPairsPerSet = 1024;

struct KbChoice {
  const char* name;
  std::uint32_t entries;  // 0 for the bundled sample
};

const KbChoice kKbs[] = {
    {"sample", 0}, {"gen100k", 100000}, {"gen1m", 1000000}};

std::string KbPath(const KbChoice& kb) {
  if (kb.entries == 0) return SampleKbPath();
  tools::KbGeneratorOptions options;  // the generator's default mix
  options.entries = kb.entries;
  return GeneratedKbFile(std::string("score-") + kb.name, options);
}

PairSet& PairsFor(const KbChoice& kb, bool equal_main) {
  return CachedPairSet(
      std::string(kb.name) + (equal_main ? "/equal" : "/different"), KbPath(kb),
      [&] { return PairsByMainConcept(equal_main, kPairsPerSet, 5); });
}

void BM_CountWS(benchmark::State& state, KbChoice kb, bool equal_main) {
  ScoreLoop(state, PairsFor(kb, equal_main));
}

void BM_CountWSFloor(benchmark::State& state, KbChoice kb, bool equal_main) {
  FloorLoop(state, PairsFor(kb, equal_main));
}

void RegisterAll() {
  for (const KbChoice& kb : kKbs) {
    for (bool equal_main : {true, false}) {
      const std::string suffix =
          std::string("/") + kb.name +
          (equal_main ? "/equal_main" : "/different_main");
      AddMinimum(benchmark::RegisterBenchmark(("BM_CountWS" + suffix).c_str(),
                                              BM_CountWS, kb, equal_main));
      AddMinimum(
          benchmark::RegisterBenchmark(("BM_CountWSFloor" + suffix).c_str(),
                                       BM_CountWSFloor, kb, equal_main));
    }
  }
}

}  // namespace
}  // namespace tavrin::bench

int main(int argc, char** argv) {
  return tavrin::bench::RunBenchmarks(argc, argv, tavrin::bench::RegisterAll);
}
