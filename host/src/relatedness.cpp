#include "relatedness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "relatedness_table.h"
#include "tavrin_kb.h"
#include "tavrin_kb_senses.h"
#include "word_scorer.h"

namespace tavrin::host {
namespace {

namespace kb = tavrin::kb;

// How much each tie raises a pair, chosen on the development sets
// (docs/wordnet.md, "Relatedness"); each term lies in [0, 1] and they
// combine as independent chances (1 - the product of 1 - each).
struct Weights {
  double derivation = 0.9;  // a derivation, pertainym or participle link
  double domain = 0.9;      // one sense is the other's topic, region, usage
  double related = 0.7;     // another link: part, similar, also, attribute...
  double bridge = 0.5;      // times the bridging sense's similarity
  double mention = 0.7;     // one gloss names a word of the other sense
  double overlap = 0.4;     // words the two glosses share
  double extended = 0.3;    // words one gloss shares with a hypernym's of
                            // the other
  double topic = 0.2;       // a domain both senses belong to
  // The raise times (1 - this) for each step of either sense below its
  // word's first sense of its part of speech: a rare sense's gloss says
  // less of what a word brings to mind.
  double rank_decay = 0.2;
  // Bridges are sought only for pairs this many rank steps from both
  // words' first senses: each costs a similarity of its own, and further
  // down the ranks they changed no development pair's order.
  int bridge_steps = 1;
};

// How many words of `a` (distinct) are in `b` (which may repeat a word,
// each repeat counting); each word of `a` found goes to `shared` when that
// is not null.
std::size_t Shared(const std::uint32_t* a, const std::uint32_t* a_end,
                   const std::uint32_t* b, const std::uint32_t* b_end,
                   std::vector<std::string>* shared) {
  std::size_t count = 0;
  while (a != a_end && b != b_end) {
    if (*a < *b) {
      ++a;
    } else if (*b < *a) {
      ++b;
    } else {
      if (shared != nullptr) shared->emplace_back(kb::WordOfId(*a));
      for (; b != b_end && *b == *a; ++b) ++count;
      ++a;
    }
  }
  return count;
}

// The first value of `a` that is in `b`, or 0xFFFFFFFF (kNoWordId and
// kNoSense alike).
std::uint32_t FirstShared(const std::uint32_t* a, const std::uint32_t* a_end,
                          const std::uint32_t* b, const std::uint32_t* b_end) {
  while (a != a_end && b != b_end) {
    if (*a < *b) {
      ++a;
    } else if (*b < *a) {
      ++b;
    } else {
      return *a;
    }
  }
  return kb::kNoWordId;
}

// 1 - 2^-count: the first shared word counts half, each further one half
// of what is left.
double Saturating(std::size_t count) {
  return 1.0 - std::ldexp(1.0, -static_cast<int>(std::min<std::size_t>(count, 30)));
}

// (1 - decay)^steps, the common small powers from a table.
double DecayOf(double decay, int steps) {
  constexpr int kTabled = 64;
  static const std::vector<double> powers = [decay] {
    std::vector<double> p(kTabled);
    for (int i = 0; i < kTabled; ++i) p[i] = std::pow(1.0 - decay, i);
    return p;
  }();
  return steps < kTabled ? powers[steps] : std::pow(1.0 - decay, steps);
}

const RelatednessTable& Table() {
  thread_local std::shared_ptr<const RelatednessTable> table;
  if (table == nullptr || table->generation() != kb::LoadedGeneration()) {
    table = RelatednessTable::ForLoadedKb();
  }
  return *table;
}

double Related(WordScorer& scorer, TAVRIN_ULONG first, TAVRIN_ULONG second,
               RelatednessTerms* terms, double floor);

}  // namespace

double RelatednessOf(WordScorer& scorer, TAVRIN_ULONG first,
                     TAVRIN_ULONG second, RelatednessTerms* terms) {
  return Related(scorer, first, second, terms,
                 -std::numeric_limits<double>::infinity());
}

double RelatednessAbove(WordScorer& scorer, TAVRIN_ULONG first,
                        TAVRIN_ULONG second, double floor) {
  return Related(scorer, first, second, nullptr, floor);
}

namespace {

double Related(WordScorer& scorer, TAVRIN_ULONG first, TAVRIN_ULONG second,
               RelatednessTerms* terms, double floor) {
  static const Weights w;
  const double similarity = scorer.Score(first, second);
  if (terms != nullptr) {
    *terms = RelatednessTerms();
    terms->similarity = terms->score = similarity;
  }
  const RelatednessTable& table = Table();
  if (first >= table.entries() || second >= table.entries()) return similarity;
  const EntryFacts& fa = table.Entry(first);
  const EntryFacts& fb = table.Entry(second);
  if (fa.sense == kb::kNoSense || fb.sense == kb::kNoSense ||
      fa.sense == fb.sense) {
    return similarity;
  }
  const SenseFacts a = table.Sense(fa.sense);
  const SenseFacts b = table.Sense(fb.sense);
  // The numbers, apart from the names an explanation adds to `terms`.
  struct {
    double link = 0, bridge = 0, mention = 0, overlap = 0, topic = 0;
    double raised = 0, score = 0;
    TAVRIN_ULONG bridge_entry = 0;
    bool bridged = false;
  } t;
  const bool explain = terms != nullptr;

  // A link between the two; the strongest kind counts.
  for (const std::uint32_t* tie = a.ties.begin; tie != a.ties.end; tie += 2) {
    if (tie[0] < fb.sense) continue;
    if (tie[0] > fb.sense) break;
    const TieClass c = static_cast<TieClass>(tie[1] >> 16);
    const double weight = c == TieClass::kDerivation ? w.derivation
                          : c == TieClass::kDomain   ? w.domain
                                                     : w.related;
    if (weight > t.link) {
      t.link = weight;
      if (explain) {
        terms->link_kind = std::string(
            kb::LinkKindName(static_cast<std::uint16_t>(tie[1] & 0xFFFF)));
      }
    }
  }

  // One gloss names the other sense's word.
  const SenseSignatures& sa = table.Signatures(fa.sense);
  const SenseSignatures& sb = table.Signatures(fb.sense);
  std::uint32_t named = kb::kNoWordId;
  if (sb.members.Meets(sa.gloss)) {
    named = FirstShared(b.members.begin, b.members.end, a.gloss.begin,
                        a.gloss.end);
  }
  if (named == kb::kNoWordId && sa.members.Meets(sb.gloss)) {
    named = FirstShared(a.members.begin, a.members.end, b.gloss.begin,
                        b.gloss.end);
  }
  if (named != kb::kNoWordId) {
    t.mention = w.mention;
    if (explain) terms->mentioned_word = std::string(kb::WordOfId(named));
  }

  // Words the two glosses share, and words one shares with the glosses of
  // the other's hypernyms.
  const std::size_t shared =
      sa.gloss.Meets(sb.gloss)
          ? Shared(a.gloss.begin, a.gloss.end, b.gloss.begin, b.gloss.end,
                   explain ? &terms->shared_words : nullptr)
          : 0;
  std::size_t extended = 0;
  if (sb.gloss.Meets(sa.hypernym_words)) {
    extended += Shared(b.gloss.begin, b.gloss.end, a.hypernym_words.begin,
                       a.hypernym_words.end, nullptr);
  }
  if (sa.gloss.Meets(sb.hypernym_words)) {
    extended += Shared(a.gloss.begin, a.gloss.end, b.hypernym_words.begin,
                       b.hypernym_words.end, nullptr);
  }
  if (shared > 0 || extended > 0) {
    t.overlap = 1.0 - (1.0 - w.overlap * Saturating(shared)) *
                          (1.0 - w.extended * Saturating(extended));
  }

  // A domain both belong to.
  const std::uint32_t domain =
      a.domains.begin == a.domains.end
          ? kb::kNoSense
          : FirstShared(a.domains.begin, a.domains.end, b.domains.begin,
                        b.domains.end);
  if (domain != kb::kNoSense) {
    t.topic = w.topic;
    if (explain) terms->shared_topic = std::string(kb::SenseName(domain));
  }

  // A bridge across parts of speech, near both words' first senses.
  const int steps = fa.rank_steps + fb.rank_steps;
  const double decay = steps > 0 ? DecayOf(w.rank_decay, steps) : 1.0;
  if (fa.pos != fb.pos && steps <= w.bridge_steps) {
    // A bridge is at most w.bridge times the highest score the tuning
    // allows; a pair that cannot rise above the floor even so is left
    // without its bridges, which cost a similarity each.
    const Tuning& tuning = scorer.tuning();
    const double highest = std::max(
        1.0, static_cast<double>(tuning.bonus) + tuning.w_class +
                 tuning.w_frame + tuning.w_def);
    const double others = 1.0 - (1.0 - t.link) * (1.0 - t.mention) *
                                    (1.0 - t.overlap) * (1.0 - t.topic);
    const double bound = std::max(
        similarity,
        (1.0 - (1.0 - others) * (1.0 - std::min(1.0, w.bridge * highest))) *
            decay);
    if (w.bridge * highest >= 1.0 || bound > floor) {
      // A derived sense of the other's part of speech, as like the other
      // as the library says, stands in for the side whose links lead to it.
      for (const std::uint32_t* d = a.derived.begin; d != a.derived.end;
           d += 2) {
        if (d[1] != fb.pos) continue;
        const double s = w.bridge * scorer.Score(d[0], second);
        if (s > t.bridge) {
          t.bridge = s;
          t.bridge_entry = d[0];
          t.bridged = true;
        }
      }
      for (const std::uint32_t* d = b.derived.begin; d != b.derived.end;
           d += 2) {
        if (d[1] != fa.pos) continue;
        const double s = w.bridge * scorer.Score(first, d[0]);
        if (s > t.bridge) {
          t.bridge = s;
          t.bridge_entry = d[0];
          t.bridged = true;
        }
      }
    }
  }

  t.raised = 1.0 - (1.0 - t.link) * (1.0 - t.bridge) * (1.0 - t.mention) *
                       (1.0 - t.overlap) * (1.0 - t.topic);
  if (steps > 0 && t.raised > 0) t.raised *= decay;
  t.score = std::max(similarity, t.raised);
  if (explain) {
    terms->link = t.link;
    terms->bridge = t.bridge;
    terms->bridge_entry = t.bridge_entry;
    terms->bridged = t.bridged;
    terms->mention = t.mention;
    terms->overlap = t.overlap;
    terms->topic = t.topic;
    terms->raised = t.raised;
    terms->score = t.score;
  }
  return t.score;
}

}  // namespace
}  // namespace tavrin::host
