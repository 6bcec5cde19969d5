// The host-side calls of tavrin_kb.h: loading and the look-ups the facade
// does not offer.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "damaged_image.h"
#include "file_bytes.h"
#include "image.h"
#include "knowledge_base.h"
#include "regular_file.h"
#include "tavrin_kb.h"
#include "tavrin_output_file.h"

namespace tavrin::kb {
namespace {

// Loads a knowledge base from a file or from text, makes it the current one and answers look-ups
// against it. Each load builds the new base completely and calls Install only on success, so a
// failed load leaves the current base in place. The look-ups fetch Current() anew at each call;
// those that take an entry number answer empty or zero when nothing is loaded or the number is out
// of range. Sense ranks and use counts are worked out for the whole base at the first request and
// kept in it.
const std::vector<EntryPair> kNoPairs;
// AntonymPairs, ConversePairs and LoadWarnings return references, so their empty answers need
// objects that outlive the call.
const std::vector<std::string> kNoWarnings;

// Installs a knowledge base that was read whole, unless the options refuse
// it.
Status InstallChecked(std::unique_ptr<KnowledgeBase> kb,
                      const std::string& path, const LoadOptions& options) {
  // Tested before Install: on refusal `kb` is destroyed here and the current base stays.
  if (options.require_entries && kb->entries.size() == 0) {
    return Status::Error(path +
                         ": no entries, expected a knowledge base with at "
                         "least one 'entry' line (an empty file?)");
  }
  Install(std::move(kb));
  return Status::Ok();
}

Status LoadImageFile(const std::string& path, const LoadOptions& options) {
  std::string error;
  std::unique_ptr<KnowledgeBase> kb;
  try {
    FileBytes file;
    if (!ReadFileBytes(path, &file, &error)) return Status::Error(error);
    // `file` ends with this block, so its owner is handed over along with the bytes, which would
    // otherwise be released while an image used in place still needs them.
    kb = ReadImage(file.data, file.size, file.owner, path, &error);
  } catch (const std::bad_alloc&) {
    return Status::Error(path + ": out of memory while loading");
  }
  if (kb == nullptr) return Status::Error(error);
  return InstallChecked(std::move(kb), path, options);
}

}  // namespace

Status LoadFile(const std::string& path) { return LoadFile(path, {}); }

Status LoadFile(const std::string& path, const LoadOptions& options) {
  // The magic is passed with its size, so a zero byte in it would not end the comparison early. A
  // path that cannot be opened gives false here and gets its error message from the text path
  // below.
  if (RegularFileStartsWith(path, std::string_view(kImageMagic,
                                                    sizeof kImageMagic))) {
    return LoadImageFile(path, options);
  }
  std::string text, error;
  try {
    if (!ReadRegularFile(path, &text, &error)) return Status::Error(error);
  } catch (const std::bad_alloc&) {
    return Status::Error(path + ": out of memory while reading the file");
  }
  // The first bytes, in case the text turns out to be an image whose magic
  // was damaged; the parser takes the text over.
  const std::string start = text.substr(0, 16);
  std::unique_ptr<KnowledgeBase> kb;
  try {
    kb = ParseKnowledgeBase(std::move(text), path, &error);
  } catch (const std::bad_alloc&) {
    return Status::Error(path + ": out of memory while loading");
  }
  if (kb == nullptr) {
    // Asked only after parsing has failed, so text that parses is never refused for how it starts.
    if (LooksLikeDamagedImage(start)) {
      return Status::Error(DamagedImageMessage(path));
    }
    return Status::Error(error);
  }
  return InstallChecked(std::move(kb), path, options);
}

// Takes no LoadOptions and skips InstallChecked, so a base without entries is not refused here.
Status LoadText(std::string_view text, std::string_view source_name) {
  std::string error;
  std::unique_ptr<KnowledgeBase> kb;
  // A file too large for memory is one more bad input: report it and keep
  // what is loaded, like any other failure.
  try {
    kb = ParseKnowledgeBase(text, source_name, &error);
  } catch (const std::bad_alloc&) {
    return Status::Error(std::string(source_name) +
                         ": out of memory while loading");
  }
  if (kb == nullptr) return Status::Error(error);
  Install(std::move(kb));
  return Status::Ok();
}

bool IsLoaded() { return Current() != nullptr; }

std::uint32_t LoadedGeneration() {
  const KnowledgeBase* kb = Current();
  return kb == nullptr ? 0 : kb->generation;
}

void Unload() { Install(nullptr); }

TaxonomyPlace TaxonomyPlaceOf(unsigned short code) {
  return PlaceIn(Current(), code);
}

const std::vector<std::string>& LoadWarnings() {
  const KnowledgeBase* kb = Current();
  return kb == nullptr ? kNoWarnings : kb->warnings;
}

EntryList EntriesOf(std::string_view word) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr) return {};
  return kb->word_index.Find(word);
}

std::vector<TAVRIN_ULONG> FindEntries(std::string_view word) {
  const EntryList found = EntriesOf(word);
  return std::vector<TAVRIN_ULONG>(found.begin(), found.end());
}

std::string_view WordOf(TAVRIN_ULONG entry) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || entry >= kb->entries.size()) return {};
  return kb->WordOfEntry(entry);
}

std::string_view PosOf(TAVRIN_ULONG entry) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || entry >= kb->entries.size()) return {};
  return kb->View(kb->entries[entry].pos);
}

// The rank counts from 1 among the entries of the same word with the same part of speech, in word
// index order: senses noun, verb, noun get 1, 1, 2. 0 means there is no such entry.
int SenseRankOf(TAVRIN_ULONG entry) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || entry >= kb->entries.size()) return 0;
  // Concurrent first callers wait for one build. The table is filled locally and moved in last; if
  // an allocation throws, the flag stays unset and the next call builds again.
  std::call_once(kb->sense_ranks_built, [kb] {
    std::vector<std::uint32_t> ranks(kb->entries.size(), 0);
    for (TAVRIN_ULONG e = 0; e < kb->entries.size(); ++e) {
      // Ranks start at 1, so a non-zero value marks an entry already handled with its word.
      if (ranks[e] != 0) continue;
      // Every entry of e's word at once: a word's entries are all found
      // through any one of them, by its word's record (no look-up by the
      // word's bytes).
      const EntryList senses = kb->word_index.Entries(kb->entries[e].word);
      for (std::size_t i = 0; i < senses.size; ++i) {
        const std::string_view pos = kb->View(kb->entries[senses[i]].pos);
        std::uint32_t rank = 1;
        for (std::size_t j = 0; j < i; ++j) {
          if (kb->View(kb->entries[senses[j]].pos) == pos) ++rank;
        }
        ranks[senses[i]] = rank;
      }
    }
    kb->sense_ranks = std::move(ranks);
  });
  return kb->sense_ranks[entry];
}

bool HasUseCounts() {
  const KnowledgeBase* kb = Current();
  return kb != nullptr && kb->has_uses;
}

// Gives the entry's own count and the highest count among its word's entries: counts 5, 0, 2 give
// `most_uses` 5 to all three.
SenseUses UsesOf(TAVRIN_ULONG entry) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || entry >= kb->entries.size()) return {};
  std::call_once(kb->sense_uses_built, [kb] {
    std::vector<SenseUses> table(kb->entries.size());
    const auto count_of = [kb](TAVRIN_ULONG e) -> std::uint32_t {
      // Needs `uses` sorted by entry. The pair {e, 0} sorts before or level with any pair of e, so
      // the search lands on e's first pair if there is one. With uses (3,7), (9,2), entry 3 gives
      // 7; entry 5 lands on (9,2), whose entry differs, and gives 0.
      const auto it = std::lower_bound(
          kb->uses.begin(), kb->uses.end(),
          std::pair<TAVRIN_ULONG, std::uint32_t>{e, 0});
      return it != kb->uses.end() && it->first == e ? it->second : 0;
    };
    // Separate marks are needed because a count of 0 is a valid result, unlike a rank of 0.
    std::vector<char> done(kb->entries.size(), 0);
    for (TAVRIN_ULONG e = 0; e < kb->entries.size(); ++e) {
      if (done[e]) continue;
      const EntryList senses = kb->word_index.Entries(kb->entries[e].word);
      std::uint32_t most = 0;
      for (TAVRIN_ULONG s : senses) {
        table[s].uses = count_of(s);
        most = std::max(most, table[s].uses);
      }
      // A second pass, since the maximum is known only once all the word's entries are counted.
      for (TAVRIN_ULONG s : senses) {
        table[s].most_uses = most;
        done[s] = 1;
      }
    }
    kb->sense_uses = std::move(table);
  });
  return kb->sense_uses[entry];
}

std::string_view NameOf(unsigned short code) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || code >= kb->names.size()) return {};
  return kb->View(kb->names[code].utf8);
}

SynonymGroupList SynonymGroups() {
  const KnowledgeBase* kb = Current();
  return kb == nullptr ? SynonymGroupList() : kb->SynonymGroups();
}

const std::vector<EntryPair>& AntonymPairs() {
  const KnowledgeBase* kb = Current();
  return kb == nullptr ? kNoPairs : kb->antonyms;
}

const std::vector<EntryPair>& ConversePairs() {
  const KnowledgeBase* kb = Current();
  return kb == nullptr ? kNoPairs : kb->converses;
}

Status WriteImage(const std::string& path) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr) {
    return Status::Error(path + ": no knowledge base loaded");
  }
  std::string bytes;
  try {
    // The whole image is built in memory before the output is touched, so running out of memory
    // here leaves an existing file alone.
    bytes = ImageOf(*kb);
  } catch (const std::bad_alloc&) {
    return Status::Error(path + ": out of memory while writing the image");
  }
  return WriteOutputFile(path, bytes);
}

Counts GetCounts() {
  Counts counts;
  const KnowledgeBase* kb = Current();
  if (kb == nullptr) return counts;
  // `names` holds concepts and roles together: 100 names with 12 roles are 88 concepts.
  counts.concepts = kb->names.size() - kb->roles;
  counts.roles = kb->roles;
  counts.entries = kb->entries.size();
  counts.words = kb->word_index.size();
  counts.frames = kb->frames;
  // `synonym_starts` has one element more than there are groups: starts 0, 2, 5 bound two groups.
  // It must never be empty, or the unsigned subtraction wraps to a huge count.
  counts.synonym_groups = kb->synonym_starts.size() - 1;
  counts.antonym_pairs = kb->antonyms.size();
  counts.converse_pairs = kb->converses.size();
  counts.irregular_forms = kb->form_lines;
  counts.suffix_rules = kb->suffix_rules.size();
  return counts;
}

}  // namespace tavrin::kb
