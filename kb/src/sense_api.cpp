// The host calls of tavrin_kb_senses.h over the loaded knowledge base.
#include <string_view>
#include <vector>

#include "knowledge_base.h"
#include "tavrin_kb_senses.h"

namespace tavrin::kb {
namespace {

// Null while no knowledge base is loaded; the calls below then answer with an empty value or their
// "none" number.
const SenseData* Senses() {
  const KnowledgeBase* kb = Current();
  return kb == nullptr ? nullptr : &kb->senses;
}

// Also null for a sense number out of range. As each table of starts has one place more than there
// are senses, a caller that gets a pointer may read both `starts[sense]` and `starts[sense + 1]`.
const SenseData* SensesHolding(std::uint32_t sense) {
  const SenseData* senses = Senses();
  return senses != nullptr && sense < senses->size() ? senses : nullptr;
}

// Gives a pointer and a length into the knowledge base's own table, so the view is good only as
// long as that table. `starts` counts items of U while the pointer steps in T, so both must have
// the same size. With starts 0, 2, 5 and i = 1 the view begins at item 2 and has 3 items.
template <typename T, typename U>
SenseView<T> Slice(const std::vector<std::uint32_t>& starts,
                   const std::vector<U>& items, std::uint32_t i) {
  return {reinterpret_cast<const T*>(items.data()) + starts[i],
          starts[i + 1] - starts[i]};
}

}  // namespace

std::size_t SenseCount() {
  const SenseData* senses = Senses();
  return senses == nullptr ? 0 : senses->size();
}

std::uint32_t SenseOf(TAVRIN_ULONG entry) {
  const SenseData* senses = Senses();
  // The size test also covers a knowledge base without senses, whose sense_of_entry is empty.
  if (senses == nullptr || entry >= senses->sense_of_entry.size()) {
    return kNoSense;
  }
  return senses->sense_of_entry[entry];
}

std::uint32_t SenseNamed(std::string_view name) {
  const SenseData* senses = Senses();
  return senses == nullptr ? kNoSense : FindSense(*senses, name);
}

std::string_view SenseName(std::uint32_t sense) {
  const SenseData* senses = SensesHolding(sense);
  return senses == nullptr ? std::string_view() : senses->NameOf(sense);
}

std::string_view SenseGloss(std::uint32_t sense) {
  const SenseData* senses = SensesHolding(sense);
  return senses == nullptr ? std::string_view()
                           : senses->View(senses->glosses[sense]);
}

// The vector is the caller's, but the views in it point into the knowledge base's text.
std::vector<std::string_view> SenseExamples(std::uint32_t sense) {
  std::vector<std::string_view> examples;
  const SenseData* senses = SensesHolding(sense);
  if (senses == nullptr) return examples;
  for (std::uint32_t k = senses->example_starts[sense];
       k < senses->example_starts[sense + 1]; ++k) {
    examples.push_back(senses->View(senses->examples[k]));
  }
  return examples;
}

EntryList SenseMembers(std::uint32_t sense) {
  const SenseData* senses = SensesHolding(sense);
  if (senses == nullptr) return {};
  const std::uint32_t first = senses->member_starts[sense];
  return {senses->members.data() + first,
          senses->member_starts[sense + 1] - first};
}

WordIdList SenseGlossWords(std::uint32_t sense) {
  const SenseData* senses = SensesHolding(sense);
  if (senses == nullptr) return {};
  return Slice<std::uint32_t>(senses->word_starts, senses->gloss_words, sense);
}

SenseLinkList SenseLinks(std::uint32_t sense) {
  const SenseData* senses = SensesHolding(sense);
  if (senses == nullptr) return {};
  return Slice<SenseLink>(senses->link_starts, senses->links, sense);
}

std::string_view LinkKindName(std::uint16_t kind) {
  const SenseData* senses = Senses();
  if (senses == nullptr || kind >= senses->link_kinds.size()) return {};
  return senses->link_kinds[kind];
}

// Goes through the kinds in number order; the number returned is the one SenseLink::kind holds.
std::uint16_t LinkKindNamed(std::string_view name) {
  const SenseData* senses = Senses();
  if (senses == nullptr) return kNoLinkKind;
  for (std::size_t k = 0; k < senses->link_kinds.size(); ++k) {
    if (senses->link_kinds[k] == name) return static_cast<std::uint16_t>(k);
  }
  return kNoLinkKind;
}

// The id is the offset of the word's record, the same number ResolveSenses puts in gloss_words, so
// the two can be compared directly.
std::uint32_t WordIdOf(TAVRIN_ULONG entry) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || entry >= kb->entries.size()) return kNoWordId;
  return kb->entries[entry].word.offset;
}

std::string_view WordOfId(std::uint32_t id) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr) return {};
  // An id is the place of a word's record, whose first entry names it back.
  const WordIndex::WordRef ref{id};
  const auto& records = kb->word_index.records();
  // Added in 64 bits, as an id near the top of 32 bits would wrap and pass. The three places are
  // those up to the first entry at id + 2.
  if (std::uint64_t{id} + 3 > records.size()) return {};
  const TAVRIN_ULONG count = records[id];
  // The record's entries start at id + 2: with id 10 and a count of 2 they take places 12 and 13,
  // so at least 14 records are needed.
  if (count == 0 || std::uint64_t{id} + 2 + count > records.size()) return {};
  const TAVRIN_ULONG first = records[id + 2];
  // A number inside some record can look like a count with entries after it. Only a true start has
  // a first entry whose word offset leads back to `id`.
  if (first >= kb->entries.size() || kb->entries[first].word.offset != id) {
    return {};
  }
  return kb->word_index.Word(ref);
}

}  // namespace tavrin::kb
