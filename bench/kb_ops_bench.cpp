// The knowledge-base library's facade operations alone, on a generated
// knowledge base of 100,000 entries (the generator's default mix).
#include <cstring>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "benchmark/benchmark.h"
#include "seeded_random.h"
#include "support/bench_kb.h"
#include "support/minimum.h"
#include "tavrin_kb.h"

namespace tavrin::bench {
namespace {

constexpr std::uint32_t kEntries = 100000;
constexpr std::uint32_t kConcepts = 2000;

void UseOpsKb() {
  tools::KbGeneratorOptions options;
  options.entries = kEntries;
  options.concepts = kConcepts;
  UseKb(GeneratedKbFile("ops-100k", options));
}

// Names as the similarity library passes them: zero-ended GBK bytes in a
// writable buffer.
struct Name {
  char bytes[32];
};

Name MakeName(const char* text) {
  Name name{};
  std::strncpy(name.bytes, text, sizeof name.bytes - 1);
  return name;
}

void BM_GetSememeCode(benchmark::State& state, const char* text) {
  UseOpsKb();
  Name name = MakeName(text);
  const unsigned short code = TaxApi.Get_Sememe_Code(name.bytes);
  const bool expect_known = std::strcmp(text, "nosuchname") != 0;
  if ((code != kb::kUnknownCode) != expect_known) {
    state.SkipWithError("unexpected code for the name");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(TaxApi.Get_Sememe_Code(name.bytes));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_GetSememeCode, agent, "agent")->Apply(AddMinimum);
BENCHMARK_CAPTURE(BM_GetSememeCode, CoEvent, "CoEvent")->Apply(AddMinimum);
BENCHMARK_CAPTURE(BM_GetSememeCode, PatientContent, "PatientContent")
    ->Apply(AddMinimum);
// "neg|否" in GBK.
BENCHMARK_CAPTURE(BM_GetSememeCode, negation, "neg|\xB7\xF1")
    ->Apply(AddMinimum);
BENCHMARK_CAPTURE(BM_GetSememeCode, concept_c1234, "c1234")->Apply(AddMinimum);
BENCHMARK_CAPTURE(BM_GetSememeCode, unknown, "nosuchname")->Apply(AddMinimum);

// Codes of every generated concept, in a fixed shuffled order.
std::vector<unsigned short> ConceptCodes() {
  std::vector<unsigned short> codes;
  for (std::uint32_t c = 0; c < kConcepts; ++c) {
    Name name = MakeName(("c" + std::to_string(c)).c_str());
    codes.push_back(TaxApi.Get_Sememe_Code(name.bytes));
    if (codes.back() == kb::kUnknownCode) Fail("concept c" + std::to_string(c));
  }
  tools::SeededRandom random(7);
  for (std::size_t i = codes.size(); i > 1; --i) {
    std::swap(codes[i - 1], codes[random.Below(static_cast<std::uint32_t>(i))]);
  }
  return codes;
}

void BM_GetHypernymPath(benchmark::State& state) {
  UseOpsKb();
  const std::vector<unsigned short> codes = ConceptCodes();
  unsigned short path[HYPERNYM_PATH_MAX];
  std::size_t i = 0;
  for (auto _ : state) {
    TaxApi.Get_HypernymPath(codes[i], path);
    benchmark::DoNotOptimize(path);
    i = (i + 1) % codes.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetHypernymPath)->Apply(AddMinimum);

void BM_GetDef(benchmark::State& state) {
  UseOpsKb();
  tools::SeededRandom random(3);
  std::vector<TAVRIN_ULONG> entries(4096);
  for (auto& e : entries) e = random.Below(DisApi.GetUnitNum());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DicApi.Get_DEF(entries[i]));
    i = (i + 1) % entries.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetDef)->Apply(AddMinimum);

void BM_GetTaxFram(benchmark::State& state) {
  UseOpsKb();
  const std::vector<unsigned short> codes = ConceptCodes();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TaxApi.Get_Tax_Fram(codes[i]));
    i = (i + 1) % codes.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTaxFram)->Apply(AddMinimum);

enum PairKind { kSynonyms, kEqualMain, kDifferentMain };

// Record pairs of the kind asked: synonyms share one definition, so their
// records agree all the way down (the costliest comparison); pairs with equal
// or different main concepts are drawn at random.
std::vector<std::pair<const S_DEF*, const S_DEF*>> RecordPairs(PairKind kind) {
  std::vector<EntryPair> pairs;
  if (kind == kSynonyms) {
    for (const auto& group : kb::SynonymGroups()) {
      pairs.push_back({group[0], group[1]});
    }
  } else {
    pairs = PairsByMainConcept(kind == kEqualMain, 4096, 11);
  }
  std::vector<std::pair<const S_DEF*, const S_DEF*>> records;
  for (const EntryPair& p : pairs) {
    records.push_back({DicApi.Get_DEF(p.a), DicApi.Get_DEF(p.b)});
  }
  if (records.empty()) Fail("no record pairs");
  return records;
}

const char* KindName(PairKind kind) {
  switch (kind) {
    case kSynonyms:
      return "synonyms";
    case kEqualMain:
      return "equal_main";
    case kDifferentMain:
      return "different_main";
  }
  return "";
}

void NodeCounter(benchmark::State& state, std::int64_t nodes) {
  // Nodes of both records per call, so that cost per node can be read off.
  state.counters["nodes_per_call"] = benchmark::Counter(
      static_cast<double>(nodes) / static_cast<double>(state.iterations()));
}

// One of the library's two-record operations on the pairs of a kind, in
// turn.
template <typename Operation>
void RecordPairLoop(benchmark::State& state, Operation operation) {
  UseOpsKb();
  const auto kind = static_cast<PairKind>(state.range(0));
  state.SetLabel(KindName(kind));
  const auto records = RecordPairs(kind);
  std::size_t i = 0;
  std::int64_t nodes = 0;
  for (auto _ : state) {
    const auto& [a, b] = records[i];
    benchmark::DoNotOptimize(operation(a, b));
    nodes += a->NodeNum + b->NodeNum;
    i = (i + 1) % records.size();
  }
  state.SetItemsProcessed(state.iterations());
  NodeCounter(state, nodes);
}

void BM_KbDefCompare(benchmark::State& state) {
  RecordPairLoop(state, [](const S_DEF* a, const S_DEF* b) {
    return TaxApi.Def_Compare(a, b, 0, 0);
  });
}
BENCHMARK(BM_KbDefCompare)
    ->Apply(AddMinimum)
    ->ArgName("kind")
    ->Arg(kSynonyms)
    ->Arg(kEqualMain)
    ->Arg(kDifferentMain);

void BM_KbDefMatch(benchmark::State& state) {
  RecordPairLoop(state, [](const S_DEF* a, const S_DEF* b) {
    return TaxApi.Def_Match(a, b, 0, 0);
  });
}
BENCHMARK(BM_KbDefMatch)
    ->Apply(AddMinimum)
    ->ArgName("kind")
    ->Arg(kSynonyms)
    ->Arg(kEqualMain)
    ->Arg(kDifferentMain);

// Sorting a copy of a canonical record; the 516-byte copy is part of the
// measured time.
void BM_KbDefSort(benchmark::State& state) {
  UseOpsKb();
  const auto records = RecordPairs(kEqualMain);
  std::size_t i = 0;
  S_DEF scratch;
  for (auto _ : state) {
    std::memcpy(&scratch, records[i].first, sizeof scratch);
    TaxApi.Def_Sort(&scratch);
    benchmark::DoNotOptimize(scratch);
    i = (i + 1) % records.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KbDefSort)->Apply(AddMinimum);

}  // namespace
}  // namespace tavrin::bench

BENCHMARK_MAIN();
