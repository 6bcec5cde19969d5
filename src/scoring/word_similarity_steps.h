// The word-similarity score composed from its steps: which steps run for a
// pair of definitions, in what order, and the arithmetic that joins their
// results. The library's CountWS runs it over steps that ask the
// knowledge-base library on every call; the host's precomputed scorer runs
// the same composition over steps that read what it fetched once per entry.
//
// The arithmetic is written out step by step on purpose. Every sum and
// quotient is a double operation in the grouping below (the build forbids
// contraction into fused multiply-adds), so scores are reproducible bit for
// bit across compilers and machines; the one single-precision rounding is
// the explicit cast of the class-term numerator.
#ifndef TAVRIN_SRC_SCORING_WORD_SIMILARITY_STEPS_H_
#define TAVRIN_SRC_SCORING_WORD_SIMILARITY_STEPS_H_

#include "Tavrin_Def.h"

namespace tavrin_ws {

// Damping of the score of two entries with the same main sememe that hold
// opposite roles of one event, or that differ only by a negation.
constexpr double kRolePairDamping = 0.35;
constexpr double kNegationPairDamping = 0.3;

// The weighted share of agreeing nodes, ((M * w) * 2) / (x + y), where
// x + y is the integer sum of the two node counts.
inline double MatchShare(unsigned char matches, double weight,
                         int node_count_sum) {
  return ((static_cast<double>(matches) * weight) * 2.0) /
         static_cast<double>(node_count_sum);
}

// The five tuning values of one score, as the caller passed them.
struct ScoreTuning {
  float alpha;
  float weight_class;
  float weight_frame;
  float weight_def;
  float match_bonus;
};

// What the composition reads of a definition itself: its root's sememe and
// its node count. A host may pass, in place of S_DEF, a type of its own
// with overloads of these two (found by argument-dependent look-up).
inline unsigned short RootSememe(const S_DEF& def) {
  return def.Node[0].Sememe;
}
inline int NodeCount(const S_DEF& def) { return def.NodeNum; }

// The score of definitions `a` and `b` (never null). `steps` answers, each
// asked at most once and in this order:
//   bool Bonus()                       Def_Match accepts a against b or b
//                                      against a (the second only asked
//                                      when the first fails)
// with equal main sememes:
//   unsigned char WholeMatches()       agreeing nodes of a and b
//   bool RolePair()                    the role-pair test
//   bool NegationPair()                the negation-pair test (only when the
//                                      role-pair test fails)
// otherwise:
//   unsigned char ClassSteps()         steps between the class sememes
//   bool FrameMatches(unsigned char* matches, int* node_count_sum)
//                                      agreeing nodes of the main sememes'
//                                      frames and their node counts; false
//                                      when either frame is missing
//   unsigned char EventMatches()       agreeing nodes of a and b, each cut
//                                      to its event sub-definition
template <class Steps, class Definition>
double ComposeScore(Steps& steps, const Definition& a, const Definition& b,
                    const ScoreTuning& t) {
  // The library's matching is not symmetric, so either direction earns the
  // bonus.
  double sum = 0.0;
  if (steps.Bonus()) sum = t.match_bonus;

  const unsigned short root_a = RootSememe(a);
  const unsigned short root_b = RootSememe(b);
  const int node_count_sum = NodeCount(b) + NodeCount(a);

  if (root_a == root_b) {
    const double definition_term =
        MatchShare(steps.WholeMatches(), t.weight_def, node_count_sum);
    const double score = definition_term +
                         ((static_cast<double>(t.weight_class) +
                           static_cast<double>(t.weight_frame)) +
                          sum);
    if (steps.RolePair()) return score * kRolePairDamping;
    if (steps.NegationPair()) return score * kNegationPairDamping;
    return score;
  }

  const float class_numerator = static_cast<float>(
      static_cast<double>(t.alpha) * static_cast<double>(t.weight_class));
  // No common hypernym (255) is not treated apart: it only makes the class
  // term small. A zero divisor gives the IEEE infinity or NaN, returned as is.
  const unsigned char class_steps = steps.ClassSteps();
  sum = (static_cast<double>(class_numerator) /
         (static_cast<double>(class_steps) + static_cast<double>(t.alpha))) +
        sum;

  // Frames belong to the classes of the main sememes, not of the class
  // sememes.
  unsigned char frame_matches = 0;
  int frame_nodes = 0;
  if (steps.FrameMatches(&frame_matches, &frame_nodes)) {
    sum = MatchShare(frame_matches, t.weight_frame, frame_nodes) + sum;
  }

  // Event sub-definitions are matched, but the share is still taken over the
  // node counts of the whole definitions.
  return MatchShare(steps.EventMatches(), t.weight_def, node_count_sum) + sum;
}

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_SCORING_WORD_SIMILARITY_STEPS_H_
