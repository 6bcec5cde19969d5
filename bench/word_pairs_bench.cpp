// Word pairs scored as `tavrin-ws pairs --senses max` combines their senses:
// both words looked up as spelt (FindEntries), then a word scorer's best
// score over every pair of their senses; pairs with an unknown word cost
// their look-ups only. On one thread
// and on one thread per core, each thread with its own scorer.
// BM_WordPairs scores each sense pair through the library (CountWS),
// BM_WordPairsPrecomputed through the word layer's precomputed scorer (the
// same doubles; its per-entry data filled on the first iterations and kept).
// Items: word pairs per second.
//
// The knowledge base and the pairs come from the environment, loaded off the
// clock:
//   TAVRIN_BENCH_KB     knowledge-base file (default: the bundled sample)
//   TAVRIN_BENCH_PAIRS  tab-separated pairs, first two fields used (default:
//                       every pair of the sample's first 40 words)
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "benchmark/benchmark.h"
#include "precomputed_scorer.h"
#include "sense_choice.h"
#include "support/bench_kb.h"
#include "support/minimum.h"
#include "tavrin_kb.h"
#include "word_scorer.h"

namespace tavrin::bench {
namespace {

struct WordPair {
  std::string first;
  std::string second;
};

std::string KbPath() {
  const char* path = std::getenv("TAVRIN_BENCH_KB");
  return path != nullptr && *path != '\0' ? path : SampleKbPath();
}

std::vector<WordPair> ReadPairs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open " + path);
  std::vector<WordPair> pairs;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::size_t end = line.find('\t', tab + 1);
    pairs.push_back({line.substr(0, tab),
                     line.substr(tab + 1, end == std::string::npos
                                              ? std::string::npos
                                              : end - tab - 1)});
  }
  if (pairs.empty()) Fail(path + " holds no tab-separated pairs");
  return pairs;
}

std::vector<WordPair> SamplePairs() {
  std::vector<std::string> words;
  for (TAVRIN_ULONG e = 0; e < DisApi.GetUnitNum() && words.size() < 40; ++e) {
    const std::string word(kb::WordOf(e));
    if (words.empty() || words.back() != word) words.push_back(word);
  }
  std::vector<WordPair> pairs;
  for (const std::string& a : words) {
    for (const std::string& b : words) pairs.push_back({a, b});
  }
  return pairs;
}

const std::vector<WordPair>& Pairs() {
  static const std::vector<WordPair> pairs = [] {
    UseKb(KbPath());
    const char* path = std::getenv("TAVRIN_BENCH_PAIRS");
    return path != nullptr && *path != '\0' ? ReadPairs(path) : SamplePairs();
  }();
  return pairs;
}

// One word pair per iteration, its senses combined by the best-over-senses
// rule of a word scorer on `engine` (each thread its own scorer, as the
// workers of `pairs` have); the threads start at evenly spread places of
// the list so that they do not all score the same pair at once.
void WordPairs(benchmark::State& state, host::ScoreEngine engine) {
  const std::vector<WordPair>& pairs = Pairs();
  host::SenseChoice best_over_senses;
  best_over_senses.rule = host::SenseRule::kMax;
  host::WordScorer scorer(Tuning(), best_over_senses, engine);
  std::size_t i = pairs.size() * static_cast<std::size_t>(state.thread_index()) /
                  static_cast<std::size_t>(state.threads());
  for (auto _ : state) {
    const std::vector<TAVRIN_ULONG> first = kb::FindEntries(pairs[i].first);
    const std::vector<TAVRIN_ULONG> second = kb::FindEntries(pairs[i].second);
    if (!first.empty() && !second.empty()) {
      benchmark::DoNotOptimize(scorer.Best(first, second).score);
    }
    if (++i == pairs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    state.counters["pairs_in_set"] = static_cast<double>(pairs.size());
  }
}

void BM_WordPairs(benchmark::State& state) {
  WordPairs(state, host::ScoreEngine::kLibrary);
}

void BM_WordPairsPrecomputed(benchmark::State& state) {
  WordPairs(state, host::ScoreEngine::kPrecomputed);
}

// The entry the scans below score against every entry: the first sense of
// "dog" where there is one (a neighbour query), else entry 0.
TAVRIN_ULONG ScanQuery() {
  const std::vector<TAVRIN_ULONG> dog = kb::FindEntries("dog");
  return dog.empty() ? 0 : dog.front();
}

// A fresh precomputed scorer per iteration, scoring the query against every
// entry: what a first neighbour scan pays, every entry's data filled once.
// Items: entries.
void BM_PrecomputedFirstScan(benchmark::State& state) {
  Pairs();  // loads the knowledge base
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  const TAVRIN_ULONG query = ScanQuery();
  const Tuning t;
  for (auto _ : state) {
    const host::PrecomputedScorer engine;
    double sum = 0;
    for (TAVRIN_ULONG e = 0; e < n; ++e) sum += engine.Score(query, e, t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The same scan on a warm scorer: every entry's data already there.
void BM_PrecomputedWarmScan(benchmark::State& state) {
  Pairs();
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  const TAVRIN_ULONG query = ScanQuery();
  const Tuning t;
  const host::PrecomputedScorer engine;
  for (TAVRIN_ULONG e = 0; e < n; ++e) engine.Score(query, e, t);
  for (auto _ : state) {
    double sum = 0;
    for (TAVRIN_ULONG e = 0; e < n; ++e) sum += engine.Score(query, e, t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The library's CountWS over the same scan.
void BM_LibraryScan(benchmark::State& state) {
  Pairs();
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  const TAVRIN_ULONG query = ScanQuery();
  const Tuning t;
  CTAVRIN_WS_API api{};
  for (auto _ : state) {
    double sum = 0;
    for (TAVRIN_ULONG e = 0; e < n; ++e) {
      sum += api.CountWS(query, e, t.alpha, t.w_class, t.w_frame, t.w_def,
                         t.bonus);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void OneAndAllCores(benchmark::internal::Benchmark* b) {
  const unsigned cores = std::thread::hardware_concurrency();
  b->Threads(1);
  if (cores > 1) b->Threads(static_cast<int>(cores));
}

BENCHMARK(BM_WordPairs)
    ->Apply(OneAndAllCores)
    ->Apply(AddMinimum)
    ->UseRealTime();
BENCHMARK(BM_WordPairsPrecomputed)
    ->Apply(OneAndAllCores)
    ->Apply(AddMinimum)
    ->UseRealTime();
BENCHMARK(BM_PrecomputedFirstScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrecomputedWarmScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryScan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrin::bench

BENCHMARK_MAIN();
