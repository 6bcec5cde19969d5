// The two measures side by side on the same word pairs: the word layer's
// scorer combining every sense pair of two words (as `tavrin-ws pairs`
// does after the look-up) under --measure similarity and relatedness, on
// one thread. Items: word pairs per second; the ratio of the two rates is
// what relatedness costs.
//
// The knowledge base and the pairs come from the environment, loaded and
// looked up off the clock:
//   TAVRIN_BENCH_KB     knowledge-base file with sense lines (a WordNet
//                       import; default: the bundled sample, which has none
//                       and so measures only the measure's own overhead)
//   TAVRIN_BENCH_PAIRS  tab-separated pairs, first two fields used (default:
//                       every pair of the knowledge base's first 40 words)
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "benchmark/benchmark.h"
#include "support/bench_kb.h"
#include "support/minimum.h"
#include "tavrin_kb.h"
#include "word_lookup.h"
#include "word_scorer.h"

namespace tavrin::bench {
namespace {

struct SensePairs {
  std::vector<TAVRIN_ULONG> first;
  std::vector<TAVRIN_ULONG> second;
};

std::string KbPath() {
  const char* path = std::getenv("TAVRIN_BENCH_KB");
  return path != nullptr && *path != '\0' ? path : SampleKbPath();
}

std::vector<std::pair<std::string, std::string>> WordPairs() {
  std::vector<std::pair<std::string, std::string>> pairs;
  const char* path = std::getenv("TAVRIN_BENCH_PAIRS");
  if (path != nullptr && *path != '\0') {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(std::string("cannot open ") + path);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const std::size_t end = line.find('\t', tab + 1);
      pairs.emplace_back(line.substr(0, tab),
                         line.substr(tab + 1, end == std::string::npos
                                                  ? std::string::npos
                                                  : end - tab - 1));
    }
    return pairs;
  }
  std::vector<std::string> words;
  for (TAVRIN_ULONG e = 0; e < DisApi.GetUnitNum() && words.size() < 40; ++e) {
    const std::string word(kb::WordOf(e));
    if (words.empty() || words.back() != word) words.push_back(word);
  }
  for (const std::string& a : words) {
    for (const std::string& b : words) pairs.emplace_back(a, b);
  }
  return pairs;
}

// The senses of both words of every pair whose words are both known.
const std::vector<SensePairs>& Pairs() {
  static const std::vector<SensePairs> pairs = [] {
    UseKb(KbPath());
    std::vector<SensePairs> found;
    for (const auto& [a, b] : WordPairs()) {
      SensePairs p{host::SensesOf(a), host::SensesOf(b)};
      if (!p.first.empty() && !p.second.empty()) found.push_back(std::move(p));
    }
    if (found.empty()) Fail("no pair with both words known");
    return found;
  }();
  return pairs;
}

void BM_WordPairs(benchmark::State& state, host::Measure measure) {
  const std::vector<SensePairs>& pairs = Pairs();
  host::SenseChoice choice;
  choice.measure = measure;
  host::WordScorer scorer(Tuning{}, choice);
  std::size_t i = 0, sense_pairs = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scorer.Best(pairs[i].first, pairs[i].second));
    sense_pairs += pairs[i].first.size() * pairs[i].second.size();
    if (++i == pairs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["sense_pairs_per_s"] = benchmark::Counter(
      static_cast<double>(sense_pairs), benchmark::Counter::kIsRate);
  state.counters["pairs_in_set"] = static_cast<double>(pairs.size());
}

BENCHMARK_CAPTURE(BM_WordPairs, similarity, host::Measure::kSimilarity)
    ->Apply(AddMinimum)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WordPairs, relatedness, host::Measure::kRelatedness)
    ->Apply(AddMinimum)
    ->UseRealTime();

}  // namespace
}  // namespace tavrin::bench

BENCHMARK_MAIN();
