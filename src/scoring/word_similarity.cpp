// CountWS: the word-similarity score of two dictionary entries.
//
// The arithmetic is written out step by step on purpose. Every sum and
// quotient is a double operation in the grouping below (the build forbids
// contraction into fused multiply-adds), so scores are reproducible bit for
// bit across compilers and machines; the one single-precision rounding is
// the explicit cast of the class-term numerator.
#include "Tavrin_WS_Api.h"

namespace {

// Damping of the score of two entries with the same main sememe that hold
// opposite roles of one event, or that differ only by a negation.
constexpr double kRolePairDamping = 0.35;
constexpr double kNegationPairDamping = 0.3;

// The weighted share of agreeing nodes, ((M * w) * 2) / (x + y), where
// x + y is the integer sum of the two node counts.
double MatchShare(unsigned char matches, double weight, int node_count_sum) {
  return ((static_cast<double>(matches) * weight) * 2.0) /
         static_cast<double>(node_count_sum);
}

}  // namespace

double CTAVRIN_WS_API::CountWS(TAVRIN_ULONG a, TAVRIN_ULONG b, float alpha,
                               float weightClass, float weightFrame,
                               float weightDef, float matchBonus) {
  const S_DEF* def_a = DicApi.Get_DEF(a);
  const S_DEF* def_b = DicApi.Get_DEF(b);

  // The library's matching is not symmetric, so either direction earns the
  // bonus; the second direction is asked only when the first fails.
  double sum = 0.0;
  if (TaxApi.Def_Match(def_a, def_b, 0, 0) >= 0 ||
      TaxApi.Def_Match(def_b, def_a, 0, 0) >= 0) {
    sum = matchBonus;
  }

  const unsigned short root_a = def_a->Node[0].Sememe;
  const unsigned short root_b = def_b->Node[0].Sememe;

  if (root_a == root_b) {
    MatchNum = 0;
    Def_Compare(def_a, def_b, 0, 0);
    const double definition_term =
        MatchShare(MatchNum, weightDef, def_b->NodeNum + def_a->NodeNum);
    const double score =
        definition_term +
        ((static_cast<double>(weightClass) + static_cast<double>(weightFrame)) +
         sum);
    if (CountSpecialDomain(def_a, def_b)) return score * kRolePairDamping;
    if (CountSpecialDomainNegative(def_a, def_b)) {
      return score * kNegationPairDamping;
    }
    return score;
  }

  const unsigned short class_a = CountSpecialClass(def_a);
  const unsigned short class_b = CountSpecialClass(def_b);
  const float class_numerator = static_cast<float>(
      static_cast<double>(alpha) * static_cast<double>(weightClass));
  // No common hypernym (255) is not treated apart: it only makes the class
  // term small. A zero divisor gives the IEEE infinity or NaN, returned as is.
  const unsigned char steps = CountSteps(class_a, class_b);

  MatchNum = 0;
  sum = (static_cast<double>(class_numerator) /
         (static_cast<double>(steps) + static_cast<double>(alpha))) +
        sum;

  // Frames belong to the classes of the main sememes, not of the class
  // sememes chosen above.
  const S_DEF* frame_a = TaxApi.Get_Tax_Fram(root_a);
  const S_DEF* frame_b = TaxApi.Get_Tax_Fram(root_b);
  if (frame_a != nullptr && frame_b != nullptr) {
    Def_Compare(frame_a, frame_b, 0, 0);
    sum = MatchShare(MatchNum, weightFrame,
                     frame_a->NodeNum + frame_b->NodeNum) +
          sum;
  }

  MatchNum = 0;
  Capture_Def_CoEvent(def_a, def_b);
  // Event sub-definitions are matched, but the share is still taken over the
  // node counts of the whole definitions.
  return MatchShare(MatchNum, weightDef, def_b->NodeNum + def_a->NodeNum) +
         sum;
}
