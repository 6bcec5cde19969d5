// Generates large synthetic knowledge-base files (docs/kb-format.md) for
// benchmarks and scale curves. The output is a function of the options alone:
// the same options and seed give the same bytes on every platform.
#ifndef TAVRIN_TOOLS_KB_GENERATE_KB_GENERATOR_H_
#define TAVRIN_TOOLS_KB_GENERATE_KB_GENERATOR_H_

#include <cstdint>
#include <ostream>
#include <string>

namespace tavrin::tools {

// How the number of nodes of an entry's definition is drawn.
enum class NodeCountDistribution {
  kFixed,      // always max_nodes
  kUniform,    // uniform in [min_nodes, max_nodes]
  kGeometric,  // min_nodes plus a geometric tail of the given mean, capped
};

struct KbGeneratorOptions {
  std::uint32_t entries = 10000;
  // Concepts of the taxonomy, without the negation concept the generator adds.
  std::uint32_t concepts = 2000;
  // Taxonomy roots; paths of concepts under different roots never meet.
  std::uint32_t roots = 4;
  // Longest hypernym path (concepts, the concept itself included), 1 to 31.
  // Every root has a chain of this length below it (so there must be at
  // least roots * depth concepts); the other concepts hang under a random
  // earlier concept that leaves them within the limit.
  std::uint32_t depth = 12;
  // Roles besides those the similarity library names.
  std::uint32_t extra_roles = 20;

  NodeCountDistribution node_distribution = NodeCountDistribution::kGeometric;
  std::uint32_t min_nodes = 1;
  std::uint32_t max_nodes = 64;
  double mean_nodes = 6.0;  // kGeometric only

  // Shares, each from 0 to 1.
  double frame_share = 0.05;    // concepts with a frame (roots always have one)
  double event_share = 0.2;     // entries with a CoEvent/MaterialOf node
  double link_share = 0.05;     // entries with a link between two nodes
  double sense_share = 0.2;     // entries that are a further sense of a word
  double synonym_share = 0.05;  // entries that start a synonym group
  double negation_share = 0.02;  // entries followed by their negated twin
  double pair_share = 0.02;      // entries that start an antonym/converse pair

  std::uint64_t seed = 1;
};

// Empty when the options can produce a valid knowledge base, otherwise what
// is wrong with them.
std::string CheckKbGeneratorOptions(const KbGeneratorOptions& options);

// Writes the knowledge base to `out`; the options must pass the check above.
// The first line declares the count of every section, so that a copy cut
// short fails to load. Returns false when writing fails.
bool GenerateKb(const KbGeneratorOptions& options, std::ostream& out);

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_KB_GENERATE_KB_GENERATOR_H_
