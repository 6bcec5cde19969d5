// Loading the synset index of a 1,000,000-entry dictionary, beside a plain
// read of the same file, and answering relations from it.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "benchmark/benchmark.h"
#include "seeded_random.h"
#include "support/bench_kb.h"
#include "support/minimum.h"
#include "tavrin_kb.h"
#include "tavrin_ws_api_peer.h"

namespace tavrin::bench {
namespace {

constexpr std::uint32_t kIndexEntries = 1000000;
const char kIndexFile[] = "Tavrin_Synset.idx";

// Loads a dictionary of kIndexEntries root-only entries (the definitions do
// not matter here, and small ones keep the file small), writes its index into
// the scratch directory and makes that the working directory, where the
// similarity library looks for the index.
void PrepareIndex() {
  static bool ready = false;
  if (ready) return;
  tools::KbGeneratorOptions options;
  options.entries = kIndexEntries;
  options.node_distribution = tools::NodeCountDistribution::kFixed;
  options.min_nodes = options.max_nodes = 1;
  options.negation_share = 0;
  options.synonym_share = 0.1;
  options.pair_share = 0.1;
  UseKb(GeneratedKbFile("index-1m", options));
  std::vector<std::string> warnings;
  const kb::Status status =
      kb::WriteSynsetIndex(ScratchDir() + "/" + kIndexFile, &warnings);
  if (!status.ok) Fail(status.message);
  if (chdir(ScratchDir().c_str()) != 0) Fail("cannot enter " + ScratchDir());
  ready = true;
}

std::uint64_t IndexBytes() { return 12ull * DisApi.GetUnitNum(); }

// The tables of the last load, released off the clock so that both
// benchmarks below reuse the same freed memory rather than one of them
// paying for fresh pages on every iteration. The index block keeps its
// length in the slot before the first table.
void ReleaseTables(CTAVRIN_WS_API& api) {
  int* synset = TavrinWsApiTestPeer::SynsetTab(api);
  delete[](synset - 1);
  api = CTAVRIN_WS_API{};
}

void BM_InitialSynsetIdx(benchmark::State& state) {
  PrepareIndex();
  CTAVRIN_WS_API api{};
  for (auto _ : state) {
    if (!api.Initial_SynsetIdx()) {
      state.SkipWithError("Initial_SynsetIdx failed");
      break;
    }
    benchmark::DoNotOptimize(TavrinWsApiTestPeer::SynsetTab(api));
    state.PauseTiming();
    ReleaseTables(api);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * IndexBytes()));
  state.counters["entries"] = DisApi.GetUnitNum();
}
BENCHMARK(BM_InitialSynsetIdx)
    ->Apply(AddMinimum)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The least any loader of this file must do: open it, take memory for it,
// read it in one block, close it.
void BM_PlainReadOfIndex(benchmark::State& state) {
  PrepareIndex();
  const std::size_t values = 3ull * DisApi.GetUnitNum();
  for (auto _ : state) {
    std::FILE* file = std::fopen(kIndexFile, "rb");
    if (file == nullptr) {
      state.SkipWithError("cannot open the index");
      break;
    }
    int* block = new int[1 + values];
    const std::size_t read = std::fread(block + 1, sizeof(int), values, file);
    std::fclose(file);
    benchmark::DoNotOptimize(block);
    state.PauseTiming();
    delete[] block;
    state.ResumeTiming();
    if (read != values) {
      state.SkipWithError("short read");
      break;
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * IndexBytes()));
}
BENCHMARK(BM_PlainReadOfIndex)
    ->Apply(AddMinimum)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Half declared pairs (true answers), half random pairs (mostly false), in a
// fixed shuffled order over the whole dictionary.
std::vector<EntryPair> RelationPairs(unsigned short code) {
  std::vector<EntryPair> declared;
  if (code == REL_SYNSET) {
    for (const auto& group : kb::SynonymGroups()) {
      declared.push_back({group[0], group[1]});
    }
  } else {
    const auto& pairs =
        code == REL_PAIR_A ? kb::AntonymPairs() : kb::ConversePairs();
    for (const auto& pair : pairs)
      declared.push_back({pair.first, pair.second});
  }
  if (declared.empty()) Fail("the generated dictionary declares no pairs");
  tools::SeededRandom random(code);
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  std::vector<EntryPair> pairs;
  for (std::size_t i = 0; i < 4096; ++i) {
    if (i % 2 == 0) {
      pairs.push_back(
          declared[random.Below(static_cast<std::uint32_t>(declared.size()))]);
    } else {
      pairs.push_back({random.Below(n), random.Below(n)});
    }
  }
  return pairs;
}

void BM_JudgeRelation(benchmark::State& state) {
  PrepareIndex();
  const auto code = static_cast<unsigned short>(state.range(0));
  CTAVRIN_WS_API api{};
  if (!api.Initial_SynsetIdx()) {
    state.SkipWithError("Initial_SynsetIdx failed");
    return;
  }
  const std::vector<EntryPair> pairs = RelationPairs(code);
  std::size_t i = 0;
  std::int64_t holds = 0;
  for (auto _ : state) {
    const EntryPair& pair = pairs[i];
    i = (i + 1) % pairs.size();
    const bool answer = api.Judge_Relation(pair.a, pair.b, code);
    benchmark::DoNotOptimize(answer);
    holds += answer;
  }
  ReleaseTables(api);
  state.SetItemsProcessed(state.iterations());
  // A check that the declared half really answers true.
  state.counters["true_share"] = benchmark::Counter(
      static_cast<double>(holds) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_JudgeRelation)
    ->Apply(AddMinimum)
    ->ArgName("code")
    ->Arg(REL_SYNSET)
    ->Arg(REL_PAIR_A)
    ->Arg(REL_PAIR_B);

}  // namespace
}  // namespace tavrin::bench

BENCHMARK_MAIN();
