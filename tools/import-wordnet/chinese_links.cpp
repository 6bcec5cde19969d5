/*
 * Reads the Chinese wordnets and adds their words to an English model as entries of the same
 * synsets. AddChineseEntries first maps the links' offsets onto the database, then gathers
 * candidate words from the wordnets and, if given, from the dictionary into one pending list. The
 * list is sorted, traditional spellings are worked out, and only then does the model grow by
 * entries, synonym groups and forms. One running synset number ties these steps together: it
 * indexes the ranks and uses, and it is also the definition number of an entry.
 */
#include "chinese_links.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "cedict_alignment.h"
#include "chinese_text.h"
#include "morphology.h"
#include "text_file.h"
#include "traditional_forms.h"

namespace tavrin::tools::wordnet {
namespace {

// Indexed by the numeric value of Pos, like the other tables per part of speech here.
constexpr std::string_view kPosTags[] = {"n", "v", "adj", "adv"};

// WordNet marks satellite adjectives with 's' but keeps them among the adjectives, so 'a' and 's'
// give one part of speech. Any letter not listed is taken as a noun.
Pos PosOfLetter(char letter) {
  switch (letter) {
    case 'v':
      return Pos::kVerb;
    case 'a':
    case 's':
      return Pos::kAdj;
    case 'r':
      return Pos::kAdv;
  }
  return Pos::kNoun;
}

// False for any failure of stat, not only for a missing file; true for a directory as well.
bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  LineIterator it(text);
  TextLine line;
  while (it.Next(&line)) lines.emplace_back(line.text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Empty lines at the end are gone, while those inside the text stay, so a licence keeps its
  // paragraphs.
  return lines;
}

// The letter is printed as passed in, so a link marked 's' is reported with 's' although it was
// looked up among the adjectives.
std::string SynsetName(std::uint32_t offset, char pos) {
  std::string digits = std::to_string(offset);
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
  return digits + "-" + pos;
}

// A Chinese entry before it has its place.
struct Pending {
  std::string word;
  // The value of Pos as a number, used as the index into kPosTags.
  int pos = 0;
  int rank = 0;  // the synset's best English sense number
  // The running number over all parts of speech, not the position within one.
  int synset = 0;
};

}  // namespace

// Reads every source whose tab file exists and needs at least one. A tab file without its licence
// is an error, not a source to skip. The caller's list is replaced only after all of them have
// been read.
Status ReadChineseSources(const std::string& dir,
                          std::vector<ChineseSource>* sources) {
  std::string base = dir;
  if (!base.empty() && base.back() != '/') base += '/';
  std::vector<ChineseSource> read;
  for (const ChineseSourceName& name : kChineseSourceNames) {
    const std::string tab = base + name.tab;
    if (!Exists(tab)) continue;
    ChineseSource source;
    source.licence_file = base + name.licence;
    if (!Exists(source.licence_file)) {
      return Status::Error(tab + ": no licence beside it, expected " +
                           source.licence_file +
                           " (a knowledge base made from the file must carry "
                           "its notice)");
    }
    std::string text;
    TAVRIN_RETURN_IF_ERROR(ReadWholeFile(tab, &text));
    TAVRIN_RETURN_IF_ERROR(ParseOmwTab(text, tab, &source.tab));
    TAVRIN_RETURN_IF_ERROR(ReadWholeFile(source.licence_file, &text));
    source.licence = Lines(text);
    read.push_back(std::move(source));
  }
  if (read.empty()) {
    std::string expected;
    for (const ChineseSourceName& name : kChineseSourceNames) {
      expected += expected.empty() ? "" : ", ";
      expected += name.tab;
    }
    return Status::Error(dir + ": holds no Chinese wordnet, expected one of " +
                         expected);
  }
  *sources = std::move(read);
  return Status::Ok();
}

// Every error return comes before the first change to the model, so a failure leaves the model and
// the report as they were. Keep any new step that can fail above the loop that appends entries.
Status AddChineseEntries(const Database& db,
                         const std::vector<ChineseSource>& sources,
                         const CedictFile* cedict, KbModel* model,
                         ChineseReport* report) {
  std::array<int, kPosCount> base{};
  int synsets = 0;
  for (std::size_t p = 0; p < kPosCount; ++p) {
    // Numbers the synsets part of speech after part of speech. With 5 nouns and 3 verbs the bases
    // begin 0, 5, 8, and the verb at position 2 is synset 7.
    base[p] = synsets;
    synsets += static_cast<int>(db.synsets[p].size());
  }
  // The running number is later stored as an entry's definition, so the model needs one definition
  // for each synset, in the same order. Only the count can be compared here.
  if (model->definitions.size() != static_cast<std::size_t>(synsets)) {
    return Status::Error(
        "the English model has " + std::to_string(model->definitions.size()) +
        " definitions for " + std::to_string(synsets) +
        " synsets, expected one a synset to add the Chinese words to");
  }
  ChineseReport out;

  // Offsets of all sources are pooled by part of speech, because one offset map is derived from
  // them together and used for every link.
  std::array<std::vector<std::uint32_t>, kPosCount> linked;
  for (const ChineseSource& source : sources) {
    for (const OmwLink& link : source.tab.links) {
      linked[static_cast<std::size_t>(PosOfLetter(link.pos))].push_back(
          link.offset);
    }
  }
  out.offsets = OffsetMap::Derive(db, linked);

  // A synset's rank: the best sense number of its English words, so that a
  // Chinese word's senses come in the order English ranks them.
  std::vector<int> rank(static_cast<std::size_t>(synsets),
                        std::numeric_limits<int>::max());
  for (std::size_t p = 0; p < kPosCount; ++p) {
    for (const IndexLine& line : db.index[p]) {
      for (std::size_t k = 0; k < line.offsets.size(); ++k) {
        const std::ptrdiff_t at =
            FindSynset(db, static_cast<Pos>(p), line.offsets[k]);
        if (at < 0) continue;
        int& r = rank[static_cast<std::size_t>(base[p] + at)];
        // Positions start at 0 and sense numbers at 1. A synset that is sense 3 of one word and
        // sense 1 of another gets rank 1; one that no index line names keeps the largest int and
        // sorts last.
        r = std::min(r, static_cast<int>(k + 1));
      }
    }
  }

  // A synset's uses: those of its English words together (up to the most a
  // file may write), so that the weighted sense rule weighs a Chinese
  // word's senses as it weighs the English senses of the same synsets.
  constexpr std::uint32_t kMostUses = 1000000000;
  std::vector<std::uint32_t> synset_uses(static_cast<std::size_t>(synsets),
                                         0);
  for (const KbEntry& entry : model->entries) {
    std::uint32_t& uses =
        synset_uses[static_cast<std::size_t>(entry.definition)];
    // Compares with the room left instead of adding first, so the sum cannot wrap. With 999999990
    // uses so far and 20 more, the room is 10 and the result stays at the limit.
    uses = entry.uses >= kMostUses - uses ? kMostUses : uses + entry.uses;
  }

  // The views point into the strings of the model's entries. Appending entries may move those
  // strings, so all lookups in this set, and in all_words made from it, have to be finished before
  // the first entry is appended.
  std::unordered_set<std::string_view> english_words;
  for (const KbEntry& entry : model->entries) english_words.insert(entry.word);
  const std::string separator =
      model->word_separator.empty() ? std::string(" ") : model->word_separator;

  std::vector<Pending> pending;
  // Shared by the wordnet and dictionary passes, so a word gets at most one entry for each synset,
  // wherever the pair comes from.
  std::set<std::pair<std::string, int>> seen;  // word, synset
  for (const ChineseSource& source : sources) {
    for (const OmwLink& link : source.tab.links) {
      ++out.links;
      const auto leave_out = [&](std::string reason) {
        out.left_out.push_back({link.lemma,
                                source.tab.file + ":" +
                                    std::to_string(link.line),
                                std::move(reason)});
      };
      const Pos pos = PosOfLetter(link.pos);
      const std::size_t p = static_cast<std::size_t>(pos);
      // The mapped offset is used for the lookup, but the reason below names the link's own
      // offset, which is the one found in the source file.
      const std::uint32_t offset = out.offsets.Map(pos, link.offset);
      const std::ptrdiff_t at = FindSynset(db, pos, offset);
      if (at < 0) {
        leave_out("no synset at " + SynsetName(link.offset, link.pos));
        continue;
      }
      const int synset = base[p] + static_cast<int>(at);
      const std::string word = CleanChineseLemma(link.lemma, separator);
      if (word.empty()) {
        leave_out("empty after cleaning");
        continue;
      }
      const std::string non_gbk = FirstNonGbkCharacter(word);
      if (!non_gbk.empty()) {
        leave_out("not writable in GBK (" + non_gbk + ")");
        continue;
      }
      if (english_words.count(word) != 0) {
        // A word written as an English entry is that entry; a second entry
        // of the same spelling would split the word's senses in two.
        const Synset& s = db.synsets[p][static_cast<std::size_t>(at)];
        const bool own = std::any_of(
            s.words.begin(), s.words.end(),
            [&](const std::string& w) { return NormalizedLemma(w) == word; });
        // The word is left out in both cases; the test only decides which reason is reported.
        leave_out(own ? "an English word of its synset"
                      : "an English word of other synsets");
        continue;
      }
      // Returns false when the pair is already there, which lets the callers count repeated links
      // and new stems.
      const auto add = [&](const std::string& w) {
        if (!seen.insert({w, synset}).second) return false;
        pending.push_back({w, static_cast<int>(p),
                           rank[static_cast<std::size_t>(synset)], synset});
        return true;
      };
      if (!add(word)) ++out.repeated_links;
      // An adjective may be listed a second time under its stem. The call to add comes last in the
      // condition because it changes the list: it must run only for a stem that exists and is not
      // an English word. A stem already present is not counted as a repeated link.
      if (pos == Pos::kAdj) {
        const std::string stem = AdjectiveStem(word);
        if (!stem.empty() && english_words.count(stem) == 0 && add(stem)) {
          ++out.adjective_stems;
        }
      }
    }
  }
  if (cedict != nullptr) {
    std::unordered_set<std::string> chinese_words;
    // Taken once, before the dictionary adds anything. A word with several dictionary entries is
    // therefore not treated as known at its second entry and can still gain senses.
    for (const Pending& p : pending) chinese_words.insert(p.word);
    std::unordered_map<std::string, std::size_t> senses_of_word;
    const Morphology morphology(db);
    for (const CedictEntry& entry : cedict->entries) {
      ++out.cedict_read;
      const std::string word = CleanChineseLemma(entry.simplified, separator);
      if (word.empty() || chinese_words.count(word) != 0 ||
          english_words.count(word) != 0) {
        // Besides words of the wordnets and English words, this counts headwords that are empty
        // after cleaning.
        ++out.cedict_known;
        continue;
      }
      if (!FirstNonGbkCharacter(word).empty()) {
        ++out.cedict_not_gbk;
        continue;
      }
      const std::vector<GlossSynset> synsets =
          GlossSynsets(entry.glosses, morphology);
      if (synsets.empty()) {
        ++out.cedict_unaligned;
        continue;
      }
      // A word of several dictionary entries (readings) keeps a few senses
      // over all of them.
      std::size_t& senses = senses_of_word[word];
      // A count of zero means that no sense has been kept for the word yet, so its later readings
      // do not add to the number of words.
      if (senses == 0) ++out.cedict_words;
      for (const GlossSynset& s : synsets) {
        // The limit holds over all readings of a word. If the first gave 3 synsets and the second
        // offers 2 new ones, only one of those is kept.
        if (senses == kCedictSenses) break;
        const std::ptrdiff_t at = FindSynset(db, s.pos, s.offset);
        if (at < 0) continue;
        const int synset = base[static_cast<std::size_t>(s.pos)] +
                           static_cast<int>(at);
        // A synset that an earlier reading already gave is passed over without using up the limit.
        if (!seen.insert({word, synset}).second) continue;
        pending.push_back({word, static_cast<int>(s.pos),
                           rank[static_cast<std::size_t>(synset)], synset});
        ++senses;
        ++out.cedict_entries;
      }
    }
  }
  // Brings the entries of one word together, then those of one part of speech, best rank first.
  // The steps below rely on equal words being neighbours. No two elements share both word and
  // synset, so the order is fully determined and the output does not vary between runs.
  std::sort(pending.begin(), pending.end(),
            [](const Pending& a, const Pending& b) {
              return std::tie(a.word, a.pos, a.rank, a.synset) <
                     std::tie(b.word, b.pos, b.rank, b.synset);
            });

  // Traditional spellings as forms of the simplified words, per part of
  // speech; a spelling that is itself a word finds that word, so it is left
  // out. Converted before anything is added, so a failure adds nothing.
  std::vector<std::string> words;
  std::vector<int> word_pos;
  for (const Pending& p : pending) {
    // Comparing with the last element is enough because the list is sorted. A word that is both
    // noun and verb is converted twice, since forms are kept for each part of speech.
    if (!words.empty() && words.back() == p.word && word_pos.back() == p.pos) {
      continue;
    }
    words.push_back(p.word);
    word_pos.push_back(p.pos);
  }
  std::vector<std::vector<std::string>> spellings;
  TAVRIN_RETURN_IF_ERROR(TraditionalSpellings(words, &spellings));
  std::unordered_set<std::string_view> all_words = english_words;
  for (const Pending& p : pending) all_words.insert(p.word);
  // Several simplified words can share one traditional spelling, so each form collects a list of
  // base words. The ordered key also fixes the order in which forms are written.
  std::map<std::pair<int, std::string>, std::vector<std::string>> forms;
  std::set<std::string> traditional_words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (const std::string& spelling : spellings[i]) {
      // Such a spelling is counted through a set, so it counts once even if several words lead to
      // it.
      if (all_words.count(spelling) != 0) {
        traditional_words.insert(spelling);
        continue;
      }
      forms[{word_pos[i], spelling}].push_back(words[i]);
    }
  }
  out.traditional_words = traditional_words.size();
  out.traditional_forms = forms.size();

  // Synonym groups of the synsets, found by their members' definition.
  std::unordered_map<int, std::size_t> group_of_synset;
  for (std::size_t g = 0; g < model->synonym_groups.size(); ++g) {
    const auto& group = model->synonym_groups[g];
    if (!group.empty()) {
      // The first member stands for its group, as the members of a group share a definition. An
      // empty group has no member to tell its synset, and if two groups have the same definition,
      // emplace keeps the first.
      group_of_synset.emplace(model->entries[group.front()].definition, g);
    }
  }
  std::map<int, std::vector<std::size_t>> chinese_of_synset;
  // Entries below this index were in the model before, those from it on are the Chinese ones. It
  // has to be taken before the loop that appends.
  const std::size_t first_chinese = model->entries.size();
  std::string previous;
  // Synset id back to part of speech and offset.
  const auto synset_at = [&](int id) {
    // Walks down from the last part of speech to the first base that is not above the number. With
    // bases 0, 5, 8, 10, number 7 stops at the verbs, position 2. The walk ends at the nouns at
    // the latest, because their base is 0.
    std::size_t p = kPosCount - 1;
    while (base[p] > id) --p;
    return std::make_pair(
        static_cast<Pos>(p),
        db.synsets[p][static_cast<std::size_t>(id - base[p])].offset);
  };
  for (const Pending& p : pending) {
    out.entry_synsets.push_back(synset_at(p.synset));
    // The size before the append is the index the new entry is about to get.
    chinese_of_synset[p.synset].push_back(model->entries.size());
    // Equal words are neighbours, so a change from the previous word marks a new one.
    if (p.word != previous) ++out.words;
    previous = p.word;
    model->entries.push_back(
        {p.word, std::string(kPosTags[p.pos]), p.synset,
         synset_uses[static_cast<std::size_t>(p.synset)]});
  }
  out.entries = model->entries.size() - first_chinese;
  std::map<int, std::vector<std::size_t>> english_of_synset;
  for (const auto& [synset, members] : chinese_of_synset) {
    // The bare lookup creates an empty list. Only synsets with Chinese words and no group get one,
    // so the pass over the older entries below collects nothing else.
    if (group_of_synset.count(synset) == 0) english_of_synset[synset];
  }
  for (std::size_t e = 0; e < first_chinese; ++e) {
    auto found = english_of_synset.find(model->entries[e].definition);
    if (found != english_of_synset.end()) found->second.push_back(e);
  }
  for (const auto& [synset, members] : chinese_of_synset) {
    auto group = group_of_synset.find(synset);
    if (group != group_of_synset.end()) {
      // Chinese entries go to the end of the list, so the group's first member stays the one it
      // had.
      auto& list = model->synonym_groups[group->second];
      list.insert(list.end(), members.begin(), members.end());
      ++out.groups_joined;
      continue;
    }
    std::vector<std::size_t> list = english_of_synset[synset];
    list.insert(list.end(), members.begin(), members.end());
    // One word alone has no synonym, so it makes no group. A synset with one English and one
    // Chinese word does get a new group, with the English word first.
    if (list.size() >= 2) {
      model->synonym_groups.push_back(std::move(list));
      ++out.groups_made;
    }
  }

  // The reference is not const, so the base words can be moved out; the map is not read after this
  // loop.
  for (auto& [key, bases] : forms) {
    model->forms.push_back(
        {std::string(kPosTags[key.first]), key.second, std::move(bases)});
  }
  *report = std::move(out);
  return Status::Ok();
}

}  // namespace tavrin::tools::wordnet
