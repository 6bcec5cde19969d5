/*
 * Gathers the descriptive text of an entry: names, synonyms, gloss, examples, hypernyms and
 * antonyms. DescribeSense takes them from the entry's sense, by way of SynonymEntries and
 * LinkedEntries. For an entry without a sense, synonym groups, the first sememe of its definition
 * and the antonym pairs stand in.
 */
#include "sense_text.h"

#include <algorithm>

#include "Tavrin_Api.h"
#include "tavrin_kb.h"
#include "tavrin_kb_senses.h"
#include "word_lookup.h"

namespace tavrin::host {
namespace {

namespace kb = tavrin::kb;

}  // namespace

std::vector<TAVRIN_ULONG> SynonymEntries(TAVRIN_ULONG entry) {
  std::vector<TAVRIN_ULONG> synonyms;
  const std::uint32_t sense = kb::SenseOf(entry);
  if (sense != kb::kNoSense) {
    for (TAVRIN_ULONG member : kb::SenseMembers(sense)) {
      if (member != entry) synonyms.push_back(member);
    }
    return synonyms;
  }
  for (const kb::EntryList group : kb::SynonymGroups()) {
    // Only the first group that holds the entry counts; the break below ends the search there.
    if (std::find(group.begin(), group.end(), entry) == group.end()) continue;
    for (TAVRIN_ULONG member : group) {
      if (member != entry) synonyms.push_back(member);
    }
    break;
  }
  return synonyms;
}

std::vector<TAVRIN_ULONG> LinkedEntries(TAVRIN_ULONG entry,
                                        std::string_view kind) {
  std::vector<TAVRIN_ULONG> linked;
  const std::uint32_t sense = kb::SenseOf(entry);
  const std::uint16_t code = kb::LinkKindNamed(kind);
  if (sense == kb::kNoSense || code == kb::kNoLinkKind) return linked;
  // Links that read the same both ways (antonyms) are kept once, from
  // whichever side the file gives them.
  const bool both_ways = kind == "antonym";
  for (const kb::SenseLink& link : kb::SenseLinks(sense)) {
    // A reverse hypernym link leads to a narrower sense, so it is passed over.
    if (link.kind == code && (link.reverse == 0 || both_ways)) {
      // The first member stands for the whole target sense, so one link yields one entry.
      linked.push_back(kb::SenseMembers(link.target).front());
    }
  }
  return linked;
}

SenseText DescribeSense(TAVRIN_ULONG entry) {
  SenseText text;
  text.entry = entry;
  // This SenseName gives the typed form, such as "dog@1"; kb::SenseName below gives the sense's
  // own name, such as "dog.n.01".
  text.sense = SenseName(entry);
  text.pos = std::string(kb::PosOf(entry));
  for (TAVRIN_ULONG synonym : SynonymEntries(entry)) {
    text.synonyms.push_back(SenseName(synonym));
  }
  const std::uint32_t sense = kb::SenseOf(entry);
  if (sense != kb::kNoSense) {
    text.synset = std::string(kb::SenseName(sense));
    text.gloss = std::string(kb::SenseGloss(sense));
    for (std::string_view example : kb::SenseExamples(sense)) {
      text.examples.emplace_back(example);
    }
    for (TAVRIN_ULONG e : LinkedEntries(entry, "hypernym")) {
      text.hypernyms.emplace_back(kb::SenseName(kb::SenseOf(e)));
    }
    for (TAVRIN_ULONG e : LinkedEntries(entry, "antonym")) {
      text.antonyms.emplace_back(kb::SenseName(kb::SenseOf(e)));
    }
    return text;
  }
  CTAVRIN_API_DIC dic;
  const S_DEF* def = dic.Get_DEF(entry);
  // Node[0] is read only when the definition has a node; otherwise the hypernyms stay empty.
  if (def != nullptr && def->NodeNum > 0) {
    text.hypernyms.emplace_back(kb::NameOf(def->Node[0].Sememe));
  }
  // The entry may stand on either side of a pair, so both are tested.
  for (const kb::EntryPair& pair : kb::AntonymPairs()) {
    if (pair.first == entry) text.antonyms.push_back(SenseName(pair.second));
    if (pair.second == entry) text.antonyms.push_back(SenseName(pair.first));
  }
  return text;
}

std::string GlossOrDefinition(TAVRIN_ULONG entry) {
  const std::uint32_t sense = kb::SenseOf(entry);
  // A sense with an empty gloss falls through to the definition text, as does an entry without a
  // sense.
  if (sense != kb::kNoSense && !kb::SenseGloss(sense).empty()) {
    return std::string(kb::SenseGloss(sense));
  }
  return kb::DefinitionText(entry);
}

}  // namespace tavrin::host
