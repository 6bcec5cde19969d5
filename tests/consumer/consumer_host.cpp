// A user's program on the word layer (Tavrin::host): words as people type
// them ("Cars" is car, "children" is child), the best score over their
// senses, and a word's nearest neighbours. Prints
//   Cars children SCORE car@1 child@1
//   dog: NAME SCORE, NAME SCORE, NAME SCORE
#include <cstdio>
#include <string>
#include <vector>

#include "neighbours.h"
#include "tavrin_tuning.h"
#include "word_lookup.h"
#include "word_scorer.h"

int main(int argc, char** argv) {
#if defined(TAVRIN_SAMPLE_KB)
  const char* path = argc > 1 ? argv[1] : TAVRIN_SAMPLE_KB;
#else
  if (argc < 2) {
    std::fprintf(stderr, "usage: consumer_host KB-FILE\n");
    return 2;
  }
  const char* path = argv[1];
#endif
  const tavrin::Status loaded = tavrin::host::LoadKnowledgeBase(path);
  if (!loaded.ok) {
    std::fprintf(stderr, "%s\n", loaded.message.c_str());
    return 1;
  }
  namespace host = tavrin::host;
  const host::TypedSenses cars = host::FindTypedSenses("Cars");
  const host::TypedSenses children = host::FindTypedSenses("children");
  if (cars.senses.empty() || children.senses.empty()) {
    std::fprintf(stderr, "%s%s\n", cars.error.c_str(), children.error.c_str());
    return 1;
  }
  const tavrin::Tuning tuning;
  const host::SensePairScore best =
      host::WordScorer(tuning).Best(cars.senses, children.senses);
  std::printf("Cars children %.6f %s %s\n", best.score,
              host::SenseName(best.first).c_str(),
              host::SenseName(best.second).c_str());

  host::NeighbourQuery query;
  query.top_k = 3;
  query.jobs = 2;
  std::string line = "dog:";
  for (const host::Neighbour& n : host::NearestEntries(
           host::FindTypedSenses("dog").senses, tuning, query)) {
    char score[32];
    std::snprintf(score, sizeof score, " %.6f", n.best.score);
    line += (line.size() > 4 ? ", " : " ") + host::SenseName(n.entry) + score;
  }
  std::printf("%s\n", line.c_str());
  return 0;
}
