/*
 * Splits the similarity score of two entries into its terms, with the node counts, concepts and
 * damping behind them. ExplainScore fills the record by running the library's own comparison steps
 * through the test peer, and Undamped and Total put the terms together again. Entries with the
 * same main concept take the full class and frame weights and may be damped; others earn the class
 * term by distance and the frame term by comparison. The comparisons share one match counter in
 * the api object, so it is zeroed before each and read right after.
 */
#include "score_explanation.h"

#include "Tavrin_WS_Api.h"
#include "tavrin_ws_api_peer.h"

namespace tavrin::host {
namespace {

using Peer = TavrinWsApiTestPeer;

// The library's damping factors (src/scoring/word_similarity.cpp). The test
// that holds Total() to CountWS bit for bit fails if they ever part.
constexpr double kRolePairDamping = 0.35;
constexpr double kNegationPairDamping = 0.3;

// The library's share of agreeing nodes, in its grouping.
double MatchShare(unsigned char matches, double weight, int node_count_sum) {
  // A match counts for a node on both sides, hence the doubling: 3 matches at weight 0.25 over 4 +
  // 4 nodes give 0.1875.
  return ((static_cast<double>(matches) * weight) * 2.0) /
         static_cast<double>(node_count_sum);
}

// Copies the name to a writable buffer for the lookup and cuts it at 31 characters.
unsigned short CodeOf(const char* ascii_name) {
  char name[32];
  int i = 0;
  for (; ascii_name[i] != '\0' && i < 31; ++i) name[i] = ascii_name[i];
  name[i] = '\0';
  return TaxApi.Get_Sememe_Code(name);
}

// Whether the definition hangs an event or a material on its root, so the
// definition term compares the sub-tree under it (for display; the count
// itself comes from the library).
bool HasEventNode(const S_DEF& def) {
  const unsigned short co_event = CodeOf("CoEvent");
  const unsigned short material_of = CodeOf("MaterialOf");
  const int nodes = def.NodeNum < DEF_MAX_NODES ? def.NodeNum : DEF_MAX_NODES;
  // Node 0 is the root itself, so the search starts at 1 and looks only at nodes whose parent is
  // 0.
  for (int i = 1; i < nodes; ++i) {
    if (def.Node[i].Parent != 0) continue;
    if (def.Node[i].Role == co_event || def.Node[i].Role == material_of) {
      return true;
    }
  }
  return false;
}

// The common hypernym at which the library's step count stops: the first
// code of the first path, in path order, that the second path holds.
unsigned short CommonHypernym(unsigned short first, unsigned short second) {
  unsigned short a[HYPERNYM_PATH_MAX], b[HYPERNYM_PATH_MAX];
  // Filled beforehand, so the scans below stop after the last code written to each path.
  for (int i = 0; i < HYPERNYM_PATH_MAX; ++i) a[i] = b[i] = PATH_END;
  TaxApi.Get_HypernymPath(first, a);
  TaxApi.Get_HypernymPath(second, b);
  for (int i = 0; i < HYPERNYM_PATH_MAX && a[i] != PATH_END; ++i) {
    for (int j = 0; j < HYPERNYM_PATH_MAX && b[j] != PATH_END; ++j) {
      if (a[i] == b[j]) return a[i];
    }
  }
  return 0xFFFE;
}

}  // namespace

// Floating-point addition is not associative, so the grouping in each branch decides the last
// bits. Regrouping the terms could break the exact match with CountWS.
double ScoreExplanation::Undamped() const {
  if (same_main) {
    return def_term + ((class_term + frame_term) + bonus);
  }
  double sum = class_term + bonus;
  if (frames) sum = frame_term + sum;
  return def_term + sum;
}

double ScoreExplanation::Total() const {
  const double sum = Undamped();
  // Damping scales the whole sum, bonus included: 1.0 with the role pair factor becomes 0.35.
  return damping == Damping::kNone ? sum : sum * damping_factor;
}

// Both numbers must name entries with a definition, as the definitions are read without a null
// test.
ScoreExplanation ExplainScore(TAVRIN_ULONG first, TAVRIN_ULONG second,
                              const Tuning& tuning) {
  ScoreExplanation e;
  e.first = first;
  e.second = second;
  e.tuning = tuning;
  CTAVRIN_WS_API api{};
  const S_DEF* def_a = DicApi.Get_DEF(first);
  const S_DEF* def_b = DicApi.Get_DEF(second);

  // The reverse direction is tried only when this one fails, so at most one flag is set and the
  // bonus counts once.
  e.first_matches_second = TaxApi.Def_Match(def_a, def_b, 0, 0) >= 0;
  e.second_matches_first =
      !e.first_matches_second && TaxApi.Def_Match(def_b, def_a, 0, 0) >= 0;
  e.bonus = (e.first_matches_second || e.second_matches_first)
                ? static_cast<double>(tuning.bonus)
                : 0.0;

  e.main[0] = def_a->Node[0].Sememe;
  e.main[1] = def_b->Node[0].Sememe;
  e.same_main = e.main[0] == e.main[1];
  e.def_nodes = def_b->NodeNum + def_a->NodeNum;

  if (e.same_main) {
    Peer::MatchNum(api) = 0;
    Peer::Def_Compare(api, def_a, def_b, 0, 0);
    e.def_matches = Peer::MatchNum(api);
    e.def_term = MatchShare(e.def_matches, tuning.w_def, e.def_nodes);
    e.class_term = static_cast<double>(tuning.w_class);
    e.frame_term = static_cast<double>(tuning.w_frame);
    e.class_concept[0] = e.class_concept[1] = e.main[0];
    e.common_hypernym = e.main[0];
    // The role pair is tested first and the negation only if it fails, so the two factors are not
    // combined.
    if (Peer::CountSpecialDomain(api, def_a, def_b)) {
      e.damping = Damping::kRolePair;
      e.damping_factor = kRolePairDamping;
    } else if (Peer::CountSpecialDomainNegative(api, def_a, def_b)) {
      e.damping = Damping::kNegation;
      e.damping_factor = kNegationPairDamping;
    }
    return e;
  }

  e.class_concept[0] = Peer::CountSpecialClass(api, def_a);
  e.class_concept[1] = Peer::CountSpecialClass(api, def_b);
  // The product is rounded to float before the division, which can change the low bits of the
  // term. With the defaults it is 0.75, so 0 steps give 0.5 and 3 steps give 0.75 / 4.5, about
  // 0.167.
  const float class_numerator = static_cast<float>(
      static_cast<double>(tuning.alpha) * static_cast<double>(tuning.w_class));
  e.steps = Peer::CountSteps(api, e.class_concept[0], e.class_concept[1]);
  e.common_hypernym = CommonHypernym(e.class_concept[0], e.class_concept[1]);
  e.class_term = static_cast<double>(class_numerator) /
                 (static_cast<double>(e.steps) +
                  static_cast<double>(tuning.alpha));

  Peer::MatchNum(api) = 0;
  const S_DEF* frame_a = TaxApi.Get_Tax_Fram(e.main[0]);
  const S_DEF* frame_b = TaxApi.Get_Tax_Fram(e.main[1]);
  // When either concept lacks a frame, frames is not set and Undamped leaves the frame term out of
  // the sum.
  if (frame_a != nullptr && frame_b != nullptr) {
    e.frames = true;
    Peer::Def_Compare(api, frame_a, frame_b, 0, 0);
    e.frame_matches = Peer::MatchNum(api);
    e.frame_nodes = frame_a->NodeNum + frame_b->NodeNum;
    e.frame_term = MatchShare(e.frame_matches, tuning.w_frame, e.frame_nodes);
  }

  // Zeroed again, or the frame matches would be counted as definition matches.
  Peer::MatchNum(api) = 0;
  Peer::Capture_Def_CoEvent(api, def_a, def_b);
  e.def_matches = Peer::MatchNum(api);
  e.event_subdefinition[0] = HasEventNode(*def_a);
  e.event_subdefinition[1] = HasEventNode(*def_b);
  e.def_term = MatchShare(e.def_matches, tuning.w_def, e.def_nodes);
  return e;
}

}  // namespace tavrin::host
