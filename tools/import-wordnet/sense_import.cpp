/*
 * Gives a knowledge-base model its senses and the links between them. AddSenses first notes where
 * each word's entries lie, then places every synset it can on one of them, and only then follows
 * the pointers, because a pointer may lead to a synset that is placed later. The table `sense_of`
 * joins the last two passes: it leads from a synset's position in the database to its sense's
 * position in the model. Glosses go through SplitGlossText and pointer symbols through
 * LinkKindOfPointer, whose empty answer drops the pointer.
 */
#include "sense_import.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <tuple>
#include <unordered_map>

#include "gloss_words.h"
#include "morphology.h"

namespace tavrin::tools::wordnet {
namespace {

// Indexed like the database's arrays by part of speech, and in the same order as the letters
// "nvar" in AddSenses; the two must change together.
constexpr std::string_view kPosTags[kPosCount] = {"n", "v", "adj", "adv"};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == ';')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == ';')) {
    text.remove_suffix(1);
  }
  return text;
}

// Links that read the same from either side are written once.
bool Symmetric(std::string_view kind) {
  // These names must match the kinds LinkKindOfPointer returns; a kind not listed here counts as
  // directed.
  return kind == "derivation" || kind == "antonym" || kind == "also" ||
         kind == "similar" || kind == "attribute" || kind == "verbgroup";
}

}  // namespace

// The gloss `a pet; "he ran"; "it bit"` gives the definition "a pet" and the examples "he ran" and
// "it bit". Without a quote the whole gloss is the definition.
SplitGloss SplitGlossText(std::string_view gloss) {
  SplitGloss split;
  const std::size_t quote = gloss.find('"');
  split.definition = std::string(Trimmed(gloss.substr(0, quote)));
  std::size_t at = quote;
  while (at != std::string_view::npos && at < gloss.size()) {
    // Quotes are taken in pairs, and text between two examples is dropped. An example whose
    // closing quote is missing runs to the end of the gloss.
    const std::size_t end = gloss.find('"', at + 1);
    const std::string_view example = Trimmed(gloss.substr(
        at + 1, end == std::string_view::npos ? std::string_view::npos
                                              : end - at - 1));
    if (!example.empty()) split.examples.emplace_back(example);
    if (end == std::string_view::npos) break;
    at = gloss.find('"', end + 1);
  }
  return split;
}

// Several symbols share a kind, such as the three for holonym, so two pointers can give the same
// link; AddSenses filters these repeats.
std::string_view LinkKindOfPointer(std::string_view symbol) {
  static const std::unordered_map<std::string_view, std::string_view> kKinds = {
      {"@", "hypernym"},     {"@i", "hypernym"},   {"#m", "holonym"},
      {"#s", "holonym"},     {"#p", "holonym"},    {"=", "attribute"},
      {"+", "derivation"},   {";c", "topic"},      {";r", "region"},
      {";u", "usage"},       {"*", "entailment"},  {">", "cause"},
      {"^", "also"},         {"$", "verbgroup"},   {"&", "similar"},
      {"<", "participle"},   {"\\", "pertainym"},  {"!", "antonym"}};
  const auto it = kKinds.find(symbol);
  return it == kKinds.end() ? std::string_view() : it->second;
}

std::size_t AddSenses(const Database& db, KbModel* model) {
  model->senses.clear();
  model->links.clear();
  // The entries of each word and part of speech are consecutive, in sense
  // order: the first of them and how many.
  std::array<std::unordered_map<std::string_view, std::pair<std::size_t,
                                                            std::size_t>>,
             kPosCount>
      runs;
  for (std::size_t i = 0; i < model->entries.size(); ++i) {
    const KbEntry& entry = model->entries[i];
    for (std::size_t p = 0; p < kPosCount; ++p) {
      if (entry.pos != kPosTags[p]) continue;
      // A new run starts with length 0 and the next step makes it 1. Entries 5, 6 and 7 of one
      // word end as (5, 3); a later entry that does not follow on directly is not counted.
      auto [it, fresh] = runs[p].emplace(entry.word, std::make_pair(i, 0));
      if (fresh || it->second.first + it->second.second == i) {
        ++it->second.second;
      }
    }
  }
  Morphology morphology(db);
  std::size_t unplaced = 0;
  // For each synset the index of its sense in model->senses, or kNone when it was not placed.
  std::array<std::vector<std::size_t>, kPosCount> sense_of;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  for (std::size_t p = 0; p < kPosCount; ++p) {
    std::unordered_map<std::string_view, const IndexLine*> by_lemma;
    for (const IndexLine& line : db.index[p]) by_lemma[line.lemma] = &line;
    sense_of[p].assign(db.synsets[p].size(), kNone);
    for (std::size_t i = 0; i < db.synsets[p].size(); ++i) {
      const Synset& s = db.synsets[p][i];
      if (s.words.empty()) {
        ++unplaced;
        continue;
      }
      const std::string lemma = NormalizedLemma(s.words[0]);
      const auto run = runs[p].find(lemma);
      const auto line = by_lemma.find(lemma);
      // The synset's place, from 0, among the senses the index lists for its first word.
      std::size_t k = 0;
      if (line != by_lemma.end()) {
        const auto& offsets = line->second->offsets;
        while (k < offsets.size() && offsets[k] != s.offset) ++k;
      }
      // Sense k needs an entry k in the word's run, or the sense would land on another word's
      // entry.
      if (run == runs[p].end() || line == by_lemma.end() ||
          k >= run->second.second) {
        ++unplaced;
        continue;
      }
      KbSense sense;
      // With a run that starts at entry 5, the third sense has k = 2, so it goes on entry 7 and
      // its number is "03".
      sense.entry = run->second.first + k;
      char number[24];
      std::snprintf(number, sizeof number, "%02zu", k + 1);
      const char letter = "nvar"[p];
      sense.name = lemma + "." + (s.satellite ? 's' : letter) + "." + number;
      SplitGloss split = SplitGlossText(s.gloss);
      sense.gloss = std::move(split.definition);
      sense.examples = std::move(split.examples);
      for (const GlossWord& word : GlossContentWords(s.gloss, morphology)) {
        const std::string& w = word.lemma->lemma;
        // Keeps each lemma once, in the order of first appearance.
        if (std::find(sense.gloss_words.begin(), sense.gloss_words.end(), w) ==
            sense.gloss_words.end()) {
          sense.gloss_words.push_back(w);
        }
      }
      // Taken before the push, so it is the index the new sense is about to get.
      sense_of[p][i] = model->senses.size();
      model->senses.push_back(std::move(sense));
    }
  }
  std::set<std::tuple<std::string_view, std::size_t, std::size_t>> written;
  for (std::size_t p = 0; p < kPosCount; ++p) {
    for (std::size_t i = 0; i < db.synsets[p].size(); ++i) {
      const std::size_t from = sense_of[p][i];
      if (from == kNone) continue;
      for (const Pointer& pointer : db.synsets[p][i].pointers) {
        const std::string_view kind = LinkKindOfPointer(pointer.symbol);
        if (kind.empty()) continue;
        const std::ptrdiff_t at =
            FindSynset(db, pointer.target_pos, pointer.target_offset);
        if (at < 0) continue;
        const std::size_t to =
            sense_of[static_cast<std::size_t>(pointer.target_pos)]
                    [static_cast<std::size_t>(at)];
        // Both ends of a link must have a sense, and a synset is not linked to itself.
        if (to == kNone || to == from) continue;
        const bool symmetric = Symmetric(kind);
        // A symmetric pair is keyed smaller index first: antonyms 4 and 9 that point at each other
        // both give (4, 9), and the second is dropped. Directed kinds keep their order, so both
        // directions can stand.
        const auto key = std::make_tuple(kind, symmetric ? std::min(from, to) : from,
                                         symmetric ? std::max(from, to) : to);
        if (!written.insert(key).second) continue;
        model->links.push_back({std::string(kind), from, to});
      }
    }
  }
  return unplaced;
}

}  // namespace tavrin::tools::wordnet
