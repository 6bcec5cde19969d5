// Scale curves of CountWS (each point beside its floor, the replayed
// knowledge-base calls):
//   - against definition size, 1 to 64 nodes: synonym pairs (one shared
//     definition, so the trees agree all the way down: the costliest
//     matching) and pairs with different main concepts, both of that size;
//   - against hypernym path length, 1 to 31: root-only definitions whose
//     concepts both have paths of that length, in different taxonomy trees
//     (no common hypernym: every pair of codes is compared) or in one tree.
#include <map>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "benchmark/benchmark.h"
#include "seeded_random.h"
#include "support/bench_kb.h"
#include "support/bench_main.h"
#include "support/minimum.h"
#include "support/score_loops.h"
#include "tavrin_kb.h"

namespace tavrin::bench {
namespace {

// Upper limit for the sets drawn at random; a set stays smaller when the attempts run out first.
// Synonym sets are not cut to this number.
constexpr std::size_t kPairsPerPoint = 256;

// --- definition size ------------------------------------------------------

std::string SizeKb() {
  tools::KbGeneratorOptions options;
  options.entries = 40000;
  options.node_distribution = tools::NodeCountDistribution::kUniform;
  // These bounds have to cover the node counts registered in RegisterAll (1 to 64), since the pair
  // builders pick entries by exact size.
  options.min_nodes = 1;
  options.max_nodes = 64;
  options.synonym_share = 0.3;
  options.negation_share = 0;
  options.pair_share = 0;
  return GeneratedKbFile("curve-size", options);
}

// Gives one pair per group, its first two members, however large the group is. Members share one
// definition, so checking the size of the first is enough. Reads the loaded knowledge base, so it
// must run with the SizeKb file in place.
std::vector<EntryPair> SynonymPairsOfSize(int nodes) {
  std::vector<EntryPair> pairs;
  for (const auto& group : kb::SynonymGroups()) {
    if (DicApi.Get_DEF(group[0])->NodeNum == nodes) {
      pairs.push_back({group[0], group[1]});
    }
  }
  return pairs;
}

std::vector<EntryPair> DifferentMainPairsOfSize(int nodes) {
  std::vector<TAVRIN_ULONG> sized;
  for (TAVRIN_ULONG e = 0; e < DisApi.GetUnitNum(); ++e) {
    if (DicApi.Get_DEF(e)->NodeNum == nodes) sized.push_back(e);
  }
  std::vector<EntryPair> pairs;
  // A single entry could only be paired with itself, and with none there is nothing to draw from.
  if (sized.size() < 2) return pairs;
  // Seeding with the node count makes the draws repeatable while giving each size its own
  // sequence.
  tools::SeededRandom random(static_cast<std::uint64_t>(nodes));
  const auto n = static_cast<std::uint32_t>(sized.size());
  // Draws are made with replacement, so a pair may occur twice. The attempt limit ends the loop
  // even when all entries of this size have the same main concept.
  for (int attempts = 0; pairs.size() < kPairsPerPoint && attempts < 100000;
       ++attempts) {
    const TAVRIN_ULONG a = sized[random.Below(n)];
    const TAVRIN_ULONG b = sized[random.Below(n)];
    // Node 0 holds the main concept. Comparing codes also rejects an entry drawn against itself.
    if (DicApi.Get_DEF(a)->Node[0].Sememe !=
        DicApi.Get_DEF(b)->Node[0].Sememe) {
      pairs.push_back({a, b});
    }
  }
  return pairs;
}

// The key must name everything the set depends on, here kind and size, as in "size/synonyms/16".
// The score and the floor benchmark of a point pass the same key, so both are asked about the same
// pairs.
PairSet& SizePoint(bool synonyms, int nodes) {
  const std::string key =
      std::string(synonyms ? "size/synonyms/" : "size/different/") +
      std::to_string(nodes);
  return CachedPairSet(key, SizeKb(), [&] {
    return synonyms ? SynonymPairsOfSize(nodes)
                    : DifferentMainPairsOfSize(nodes);
  });
}

void BM_CountWSBySize(benchmark::State& state, bool synonyms) {
  ScoreLoop(state, SizePoint(synonyms, static_cast<int>(state.range(0))));
}
void BM_CountWSFloorBySize(benchmark::State& state, bool synonyms) {
  FloorLoop(state, SizePoint(synonyms, static_cast<int>(state.range(0))));
}

// --- path length ----------------------------------------------------------

std::string PathKb() {
  tools::KbGeneratorOptions options;
  options.entries = 100000;
  options.concepts = 3000;
  // Disjoint pairs need at least two trees; with one root every such draw would pick the same tree
  // twice and be dropped.
  options.roots = 4;
  options.depth = 31;
  options.node_distribution = tools::NodeCountDistribution::kFixed;
  // With one node per definition, node 0 is the whole definition and the path length is what
  // varies between points.
  options.min_nodes = options.max_nodes = 1;
  options.event_share = 0;
  options.negation_share = 0;
  options.pair_share = 0;
  options.synonym_share = 0;
  return GeneratedKbFile("curve-path", options);
}

struct PathPlace {
  int length;
  unsigned short tree;  // the last code of the path: the taxonomy root
};

// Counts codes up to PATH_END, or up to the full array when no end mark comes. A path of 7, 3,
// PATH_END gives length 2 and tree 3.
PathPlace PlaceOf(unsigned short concept_code) {
  unsigned short path[HYPERNYM_PATH_MAX];
  TaxApi.Get_HypernymPath(concept_code, path);
  int length = 0;
  while (length < HYPERNYM_PATH_MAX && path[length] != PATH_END) ++length;
  // An empty path has no last code, so PATH_END stands in for the tree and path[-1] is never read.
  return {length, length > 0 ? path[length - 1] : PATH_END};
}

// Root-only entries (all of this knowledge base) grouped by the length of
// their concept's path and by taxonomy tree.
std::map<int, std::map<unsigned short, std::vector<TAVRIN_ULONG>>>
EntriesByPlace() {
  // Remembers the place of each concept, so its path is fetched once although many of the 100,000
  // entries share a concept.
  std::map<unsigned short, PathPlace> places;
  std::map<int, std::map<unsigned short, std::vector<TAVRIN_ULONG>>> grouped;
  for (TAVRIN_ULONG e = 0; e < DisApi.GetUnitNum(); ++e) {
    const unsigned short code = DicApi.Get_DEF(e)->Node[0].Sememe;
    auto found = places.find(code);
    if (found == places.end())
      found = places.emplace(code, PlaceOf(code)).first;
    grouped[found->second.length][found->second.tree].push_back(e);
  }
  return grouped;
}

std::vector<EntryPair> PairsOfPathLength(int length, bool same_tree) {
  const auto grouped = EntriesByPlace();
  std::vector<EntryPair> pairs;
  const auto at = grouped.find(length);
  // Leaving here when no concept has this length also ensures that at least one tree is there to
  // draw from below.
  if (at == grouped.end()) return pairs;
  std::vector<const std::vector<TAVRIN_ULONG>*> trees;
  // The pointers refer into grouped, which must outlive them. The map is ordered by tree code, so
  // a given seed meets the trees in the same order on each run.
  for (const auto& [tree, entries] : at->second) trees.push_back(&entries);
  // Gives each combination its own seed: length 8 uses 16 for disjoint trees and 17 for one tree.
  tools::SeededRandom random(static_cast<std::uint64_t>(length) * 2 +
                             same_tree);
  for (int attempts = 0; pairs.size() < kPairsPerPoint && attempts < 100000;
       ++attempts) {
    const auto t1 = random.Below(static_cast<std::uint32_t>(trees.size()));
    const auto t2 =
        same_tree ? t1 : random.Below(static_cast<std::uint32_t>(trees.size()));
    if (!same_tree && t1 == t2) continue;
    const auto& first = *trees[t1];
    const auto& second = *trees[t2];
    const TAVRIN_ULONG a =
        first[random.Below(static_cast<std::uint32_t>(first.size()))];
    const TAVRIN_ULONG b =
        second[random.Below(static_cast<std::uint32_t>(second.size()))];
    // This matters for pairs from one tree, where both draws can hit the same concept. A code
    // belongs to one tree, so disjoint pairs differ already.
    if (DicApi.Get_DEF(a)->Node[0].Sememe !=
        DicApi.Get_DEF(b)->Node[0].Sememe) {
      pairs.push_back({a, b});
    }
  }
  return pairs;
}

PairSet& PathPoint(bool same_tree, int length) {
  const std::string key =
      std::string(same_tree ? "path/same/" : "path/disjoint/") +
      std::to_string(length);
  return CachedPairSet(key, PathKb(),
                       [&] { return PairsOfPathLength(length, same_tree); });
}

void BM_CountWSByPath(benchmark::State& state, bool same_tree) {
  ScoreLoop(state, PathPoint(same_tree, static_cast<int>(state.range(0))));
}
void BM_CountWSFloorByPath(benchmark::State& state, bool same_tree) {
  FloorLoop(state, PathPoint(same_tree, static_cast<int>(state.range(0))));
}

void RegisterAll() {
  const int sizes[] = {1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64};
  for (bool synonyms : {true, false}) {
    const std::string kind = synonyms ? "/synonyms" : "/different_main";
    auto* score = benchmark::RegisterBenchmark(
        ("BM_CountWSBySize" + kind).c_str(), BM_CountWSBySize, synonyms);
    auto* floor =
        benchmark::RegisterBenchmark(("BM_CountWSFloorBySize" + kind).c_str(),
                                     BM_CountWSFloorBySize, synonyms);
    // Score and floor get the same arguments, so each point on one curve has its counterpart on
    // the other.
    for (int nodes : sizes) {
      score->Arg(nodes);
      floor->Arg(nodes);
    }
    // The name appears in the report, as in BM_CountWSBySize/synonyms/nodes:16.
    score->ArgName("nodes");
    floor->ArgName("nodes");
    AddMinimum(score);
    AddMinimum(floor);
  }
  // The longest length equals the depth set in PathKb; raising one calls for raising the other.
  const int lengths[] = {1, 2, 4, 8, 12, 16, 20, 24, 28, 31};
  for (bool same_tree : {false, true}) {
    const std::string kind = same_tree ? "/same_tree" : "/disjoint_trees";
    auto* score = benchmark::RegisterBenchmark(
        ("BM_CountWSByPath" + kind).c_str(), BM_CountWSByPath, same_tree);
    auto* floor =
        benchmark::RegisterBenchmark(("BM_CountWSFloorByPath" + kind).c_str(),
                                     BM_CountWSFloorByPath, same_tree);
    for (int length : lengths) {
      // One tree has a single concept with a path of length 1: its root.
      if (same_tree && length == 1) continue;
      score->Arg(length);
      floor->Arg(length);
    }
    score->ArgName("path");
    floor->ArgName("path");
    AddMinimum(score);
    AddMinimum(floor);
  }
}

}  // namespace
}  // namespace tavrin::bench

// Registration is handed over as a function, so RunBenchmarks decides when it happens.
int main(int argc, char** argv) {
  return tavrin::bench::RunBenchmarks(argc, argv, tavrin::bench::RegisterAll);
}
