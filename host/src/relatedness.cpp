#include "relatedness.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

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
};

enum class KindClass : unsigned char { kNone, kDerivation, kDomain, kRelated };

// The class of each link kind of the loaded knowledge base, by kind code.
struct KindTable {
  std::uint32_t generation = 0;
  std::vector<KindClass> classes;
  std::uint16_t hypernym = kb::kNoLinkKind;
};

KindClass ClassOfName(std::string_view kind) {
  if (kind == "derivation" || kind == "pertainym" || kind == "participle") {
    return KindClass::kDerivation;
  }
  if (kind == "topic" || kind == "region" || kind == "usage") {
    return KindClass::kDomain;
  }
  if (kind == "hypernym") return KindClass::kNone;  // the taxonomy's own
  return KindClass::kRelated;
}

const KindTable& Kinds() {
  static std::mutex mutex;
  static KindTable table;
  thread_local KindTable local;
  const std::uint32_t generation = kb::LoadedGeneration();
  if (local.generation != generation || local.classes.empty()) {
    std::lock_guard<std::mutex> lock(mutex);
    if (table.generation != generation || table.classes.empty()) {
      table.generation = generation;
      table.classes.clear();
      for (std::uint16_t k = 0;; ++k) {
        const std::string_view name = kb::LinkKindName(k);
        if (name.empty()) break;
        table.classes.push_back(ClassOfName(name));
      }
      // Never empty, so that a knowledge base without kinds is not read
      // again on every pair.
      table.classes.push_back(KindClass::kNone);
      table.hypernym = kb::LinkKindNamed("hypernym");
    }
    local = table;
  }
  return local;
}

KindClass ClassOf(const std::vector<KindClass>& classes, std::uint16_t kind) {
  return kind < classes.size() ? classes[kind] : KindClass::kNone;
}

bool Holds(kb::WordIdList words, std::uint32_t word) {
  return std::binary_search(words.begin(), words.end(), word);
}

// How many words two ascending lists share; each shared word goes to
// `shared` when it is not null.
std::size_t SharedWords(kb::WordIdList a, kb::WordIdList b,
                        std::vector<std::string>* shared) {
  std::size_t count = 0;
  for (std::size_t i = 0, j = 0; i < a.size && j < b.size;) {
    if (a[i] < b[j]) {
      ++i;
    } else if (b[j] < a[i]) {
      ++j;
    } else {
      ++count;
      if (shared != nullptr) shared->emplace_back(kb::WordOfId(a[i]));
      ++i;
      ++j;
    }
  }
  return count;
}

// 1 - 2^-count: the first shared word counts half, each further one half
// of what is left.
double Saturating(std::size_t count) {
  return 1.0 - std::ldexp(1.0, -static_cast<int>(std::min<std::size_t>(count, 30)));
}

}  // namespace

double RelatednessOf(WordScorer& scorer, TAVRIN_ULONG first,
                     TAVRIN_ULONG second, RelatednessTerms* terms) {
  static const Weights w;
  const double similarity = scorer.Score(first, second);
  RelatednessTerms local;
  RelatednessTerms& t = terms != nullptr ? *terms : local;
  t = RelatednessTerms();
  t.similarity = t.score = similarity;
  const std::uint32_t a = kb::SenseOf(first);
  const std::uint32_t b = kb::SenseOf(second);
  if (a == kb::kNoSense || b == kb::kNoSense || a == b) return similarity;
  const KindTable& kinds = Kinds();
  const std::vector<KindClass>& classes = kinds.classes;
  const bool explain = terms != nullptr;

  // A link between the two; the strongest kind counts.
  const kb::SenseLinkList links_a = kb::SenseLinks(a);
  const kb::SenseLinkList links_b = kb::SenseLinks(b);
  const auto first_to_b = std::lower_bound(
      links_a.begin(), links_a.end(), b,
      [](const kb::SenseLink& l, std::uint32_t target) {
        return l.target < target;
      });
  for (auto it = first_to_b; it != links_a.end() && it->target == b; ++it) {
    const KindClass c = ClassOf(classes, it->kind);
    const double weight = c == KindClass::kDerivation ? w.derivation
                          : c == KindClass::kDomain   ? w.domain
                          : c == KindClass::kRelated  ? w.related
                                                      : 0.0;
    if (weight > t.link) {
      t.link = weight;
      if (explain) t.link_kind = std::string(kb::LinkKindName(it->kind));
    }
  }

  // A bridge across parts of speech: a derived sense of the other's part
  // of speech, as like the other as the library says.
  const std::string_view pos_first = kb::PosOf(first);
  const std::string_view pos_second = kb::PosOf(second);
  if (pos_first != pos_second) {
    // The derived sense stands in for the side whose links lead to it.
    auto bridge = [&](const kb::SenseLinkList& links, TAVRIN_ULONG other,
                      std::string_view other_pos, bool for_first) {
      for (const kb::SenseLink& l : links) {
        if (ClassOf(classes, l.kind) != KindClass::kDerivation) continue;
        const TAVRIN_ULONG head = kb::SenseMembers(l.target).front();
        if (kb::PosOf(head) != other_pos) continue;
        const double s = for_first ? scorer.Score(head, other)
                                   : scorer.Score(other, head);
        if (w.bridge * s > t.bridge) {
          t.bridge = w.bridge * s;
          t.bridge_entry = head;
          t.bridged = true;
        }
      }
    };
    bridge(links_a, second, pos_second, true);
    bridge(links_b, first, pos_first, false);
  }

  // One gloss names the other sense's word.
  const kb::WordIdList words_a = kb::SenseGlossWords(a);
  const kb::WordIdList words_b = kb::SenseGlossWords(b);
  auto mention = [&](std::uint32_t sense, kb::WordIdList gloss) {
    for (TAVRIN_ULONG member : kb::SenseMembers(sense)) {
      const std::uint32_t word = kb::WordIdOf(member);
      if (Holds(gloss, word)) {
        t.mention = w.mention;
        if (explain) t.mentioned_word = std::string(kb::WordOfId(word));
        return true;
      }
    }
    return false;
  };
  if (!mention(b, words_a)) mention(a, words_b);

  // Words the two glosses share.
  const std::size_t shared =
      SharedWords(words_a, words_b, explain ? &t.shared_words : nullptr);
  if (shared > 0) t.overlap = w.overlap * Saturating(shared);
  {
    std::size_t extended = 0;
    const std::uint16_t hypernym = kinds.hypernym;
    for (const kb::SenseLink& l : links_a) {
      if (l.kind == hypernym && l.reverse == 0) {
        extended += SharedWords(words_b, kb::SenseGlossWords(l.target), nullptr);
      }
    }
    for (const kb::SenseLink& l : links_b) {
      if (l.kind == hypernym && l.reverse == 0) {
        extended += SharedWords(words_a, kb::SenseGlossWords(l.target), nullptr);
      }
    }
    t.overlap =
        1.0 - (1.0 - t.overlap) * (1.0 - w.extended * Saturating(extended));
  }

  // A domain both belong to.
  for (const kb::SenseLink& la : links_a) {
    if (la.reverse != 0 || ClassOf(classes, la.kind) != KindClass::kDomain) {
      continue;
    }
    for (const kb::SenseLink& lb : links_b) {
      if (lb.reverse == 0 && lb.target == la.target &&
          ClassOf(classes, lb.kind) == KindClass::kDomain) {
        t.topic = w.topic;
        if (explain) t.shared_topic = std::string(kb::SenseName(la.target));
        break;
      }
    }
    if (t.topic > 0) break;
  }

  double keep = 1.0;
  for (double term : {t.link, t.bridge, t.mention, t.overlap, t.topic}) {
    keep *= 1.0 - term;
  }
  t.raised = 1.0 - keep;
  {
    const int steps = kb::SenseRankOf(first) - 1 + kb::SenseRankOf(second) - 1;
    t.raised *= std::pow(1.0 - w.rank_decay, steps);
  }
  t.score = std::max(similarity, t.raised);
  return t.score;
}

}  // namespace tavrin::host
