/*
 * Flattens the loaded knowledge base into arrays for the relatedness measure: one record per
 * entry, and six lists per sense laid end to end in `words_`. ForLoadedKb shares one table and
 * builds another when the load generation changes. The constructor does the work, entries first
 * because the sense pass reads their parts of speech; Sense only turns stored offsets into
 * pointers. Those pointers last as long as the table, so a caller must hold the shared_ptr while
 * using them.
 */
#include "relatedness_table.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "tavrin_kb.h"
#include "tavrin_kb_senses.h"

namespace tavrin::host {
namespace {

namespace kb = tavrin::kb;

TieClass TieOf(std::string_view kind) {
  if (kind == "derivation" || kind == "pertainym" || kind == "participle") {
    return TieClass::kDerivation;
  }
  if (kind == "topic" || kind == "region" || kind == "usage") {
    return TieClass::kDomain;
  }
  // Hypernyms are named so that they do not fall through to kRelated, which takes every kind not
  // listed here.
  if (kind == "hypernym") return TieClass::kNone;
  return TieClass::kRelated;
}

}  // namespace

std::shared_ptr<const RelatednessTable> RelatednessTable::ForLoadedKb() {
  static std::mutex mutex;
  static std::shared_ptr<const RelatednessTable> current;
  // Held through the build, so threads that ask at once wait for one table instead of each
  // building its own.
  std::lock_guard<std::mutex> lock(mutex);
  if (current == nullptr || current->generation() != kb::LoadedGeneration()) {
    current = std::make_shared<const RelatednessTable>();
  }
  return current;
}

SenseFacts RelatednessTable::Sense(std::uint32_t sense) const {
  // There is no range check: `sense` must be below the sense count, so kNoSense has to be ruled
  // out first.
  const std::uint32_t* at = bounds_[sense].at;
  const std::uint32_t* w = words_.data();
  return {{w + at[0], w + at[1]}, {w + at[1], w + at[2]},
          {w + at[2], w + at[3]}, {w + at[3], w + at[4]},
          {w + at[4], w + at[5]}, {w + at[5], w + at[6]}};
}

RelatednessTable::RelatednessTable() : generation_(kb::LoadedGeneration()) {
  const TAVRIN_ULONG entries =
      static_cast<TAVRIN_ULONG>(kb::GetCounts().entries);
  entries_.resize(entries);
  std::unordered_map<std::string_view, std::uint16_t> pos_ids;
  for (TAVRIN_ULONG e = 0; e < entries; ++e) {
    const int rank = kb::SenseRankOf(e);
    // emplace keeps the number a part of speech got first, so n, v, n gives 0, 1, 0.
    const auto pos = pos_ids.emplace(
        kb::PosOf(e), static_cast<std::uint16_t>(
                          std::min<std::size_t>(pos_ids.size(), 0xFFFF)));
    entries_[e] = {kb::SenseOf(e), pos.first->second,
                   static_cast<std::uint16_t>(
                       std::min(std::max(rank - 1, 0), 0xFFFF))};
  }
  std::vector<TieClass> tie_of_kind;
  std::uint16_t hypernym = kb::kNoLinkKind;
  // Kind codes run from 0 up to the first empty name, so a code is also its index in
  // `tie_of_kind`.
  for (std::uint16_t k = 0; !kb::LinkKindName(k).empty(); ++k) {
    tie_of_kind.push_back(TieOf(kb::LinkKindName(k)));
    if (kb::LinkKindName(k) == "hypernym") hypernym = k;
  }
  const std::uint32_t senses = static_cast<std::uint32_t>(kb::SenseCount());
  bounds_.reserve(senses);
  signatures_.reserve(senses);
  std::vector<std::uint32_t> members, above, domains, ties, derived;
  for (std::uint32_t s = 0; s < senses; ++s) {
    const kb::WordIdList gloss = kb::SenseGlossWords(s);
    members.clear();
    for (TAVRIN_ULONG member : kb::SenseMembers(s)) {
      members.push_back(kb::WordIdOf(member));
    }
    std::sort(members.begin(), members.end());
    above.clear();
    domains.clear();
    ties.clear();
    derived.clear();
    for (const kb::SenseLink& link : kb::SenseLinks(s)) {
      if (link.kind == hypernym) {
        // A reverse hypernym link adds no words, and neither direction reaches `ties`.
        if (link.reverse == 0) {
          const kb::WordIdList words = kb::SenseGlossWords(link.target);
          above.insert(above.end(), words.begin(), words.end());
        }
        continue;
      }
      const TieClass tie = link.kind < tie_of_kind.size()
                               ? tie_of_kind[link.kind]
                               : TieClass::kRelated;
      if (tie == TieClass::kNone) continue;
      ties.push_back(link.target);
      // Kind 5 of class kDomain (2) packs to 0x00020005.
      ties.push_back(link.kind | static_cast<std::uint32_t>(tie) << 16);
      if (tie == TieClass::kDomain && link.reverse == 0) {
        domains.push_back(link.target);
      }
      if (tie == TieClass::kDerivation) {
        const TAVRIN_ULONG head = kb::SenseMembers(link.target).front();
        derived.push_back(head);
        derived.push_back(entries_[head].pos);
      }
    }
    // `ties` and `derived` hold pairs, which sorting word by word would tear apart, so they stay
    // in link order.
    std::sort(above.begin(), above.end());
    std::sort(domains.begin(), domains.end());
    Bounds bounds;
    std::size_t list = 0;
    auto add = [&](const std::uint32_t* begin, const std::uint32_t* end) {
      bounds.at[list++] = static_cast<std::uint32_t>(words_.size());
      words_.insert(words_.end(), begin, end);
    };
    // These six calls must keep the field order of SenseFacts, since Sense() reads the offsets by
    // position.
    add(gloss.begin(), gloss.end());
    add(members.data(), members.data() + members.size());
    add(above.data(), above.data() + above.size());
    add(domains.data(), domains.data() + domains.size());
    add(ties.data(), ties.data() + ties.size());
    add(derived.data(), derived.data() + derived.size());
    bounds.at[6] = static_cast<std::uint32_t>(words_.size());
    bounds_.push_back(bounds);
    SenseSignatures signatures;
    for (std::uint32_t word : gloss) signatures.gloss.Add(word);
    for (std::uint32_t word : members) signatures.members.Add(word);
    for (std::uint32_t word : above) signatures.hypernym_words.Add(word);
    signatures_.push_back(signatures);
  }
}

}  // namespace tavrin::host
