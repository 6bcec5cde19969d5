// Resolution of a parsed file: codes, taxonomy checks, frames, records,
// words and the relation lines. Runs once the whole text has been read.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "definition_tree.h"
#include "gbk.h"
#include "knowledge_base.h"
#include "parallel_chunks.h"
#include "parser.h"
#include "record_pool.h"

namespace tavrin::kb {

// The per-code facade data: hypernyms, nearest frames and the pre-order
// ranges of a walk over the taxonomy forest (see Taxon). The loader has
// ruled out cycles, so every concept is reached from its root exactly once.
std::size_t BuildTaxa(KnowledgeBase* kb) {
  const std::size_t count = kb->names.size();
  std::vector<Taxon> taxa(count, Taxon{});
  std::vector<std::uint32_t> first_child(count + 1, 0);
  for (std::size_t c = 0; c < count; ++c) {
    const Name& name = kb->names[c];
    Taxon& taxon = taxa[c];
    taxon.hypernym = name.hypernym;
    taxon.is_concept = name.is_role ? 0 : 1;
    taxon.nearest_frame = name.nearest_frame;
    if (name.hypernym != kUnknownCode) ++first_child[name.hypernym + 1];
  }
  for (std::size_t c = 0; c < count; ++c) first_child[c + 1] += first_child[c];
  std::vector<std::uint16_t> children(first_child[count]);
  std::vector<std::uint32_t> filled(first_child.begin(), first_child.end() - 1);
  for (std::size_t c = 0; c < count; ++c) {
    const std::uint16_t h = kb->names[c].hypernym;
    if (h != kUnknownCode) {
      children[filled[h]++] = static_cast<std::uint16_t>(c);
    }
  }
  std::uint16_t number = 0;
  std::vector<std::pair<std::uint16_t, std::uint32_t>> stack;
  for (std::size_t root = 0; root < count; ++root) {
    if (kb->names[root].is_role || kb->names[root].hypernym != kUnknownCode) {
      continue;
    }
    taxa[root].enter = number++;
    stack.push_back({static_cast<std::uint16_t>(root), first_child[root]});
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next == first_child[node + 1]) {
        taxa[node].exit = number;
        stack.pop_back();
        continue;
      }
      const std::uint16_t child = children[next++];
      taxa[child].enter = number++;
      stack.push_back({child, first_child[child]});
    }
  }
  // Paths written out once, so that asking for one copies it instead of
  // walking the chain one dependent read at a time.
  std::size_t total = 0;
  for (std::size_t c = 0; c < count; ++c) {
    if (!taxa[c].is_concept) continue;
    std::size_t length = 0;
    for (std::uint16_t at = static_cast<std::uint16_t>(c);
         at != kUnknownCode && length < HYPERNYM_PATH_MAX - 1;
         at = taxa[at].hypernym) {
      ++length;
    }
    total += length;
  }
  std::vector<std::uint16_t> paths(total);
  std::size_t offset = 0;
  for (std::size_t c = 0; c < count; ++c) {
    Taxon& taxon = taxa[c];
    if (!taxon.is_concept) continue;
    taxon.path_offset = static_cast<std::uint32_t>(offset);
    for (std::uint16_t at = static_cast<std::uint16_t>(c);
         at != kUnknownCode && taxon.path_length < HYPERNYM_PATH_MAX - 1;
         at = taxa[at].hypernym) {
      paths[offset++] = at;
      ++taxon.path_length;
    }
  }
  kb->taxa.Assign(std::move(taxa));
  kb->paths.Assign(std::move(paths));
  return number;
}

void BuildGbkMap(KnowledgeBase* kb) {
  kb->by_gbk.Build(kb->names.size(),
                   [kb](std::size_t code) { return kb->GbkOf(code); });
}

}  // namespace tavrin::kb

namespace tavrin::kb::parsing {

// ----------------------------------------------------------------------
// Resolution

bool Parser::Resolve(KnowledgeBase* kb) {
  for (const Symbol& s : symbols_) {
    if (s.declared == Kind::kNone) {
      const bool role = s.used_as == Kind::kRole;
      return Fail(s.first_use,
                  std::string("undeclared ") + KindName(s.used_as) + " '" +
                      std::string(s.name) + "', expected a name declared by " +
                      (role ? "a 'role' line" : "a 'concept' line"));
    }
  }
  if (!CheckTaxonomy(kb)) return false;
  BuildNames(kb);

  // Records: entries' and frames' alike, each distinct one stored once.
  RecordPool pool;
  kb->frames = frames_.size();
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    Name& owner = kb->names[symbols_[frames_[i].concept].code];
    if (owner.frame >= 0) {
      return Fail(frames_[i].at,
                  "second frame for '" +
                      std::string(symbols_[frames_[i].concept].name) +
                      "', expected one frame per concept");
    }
    S_DEF frame;
    BuildRecord(frames_[i].tree, &frame);
    owner.frame = static_cast<std::int32_t>(pool.Add(frame));
  }
  // Nearest frame at or above each concept; hypernyms may have higher codes,
  // so walk each chain until a resolved concept.
  std::vector<std::uint16_t> chain;
  std::vector<bool> done(kb->names.size(), false);
  for (std::size_t c = 0; c < kb->names.size(); ++c) {
    chain.clear();
    std::uint16_t at = static_cast<std::uint16_t>(c);
    while (at != kUnknownCode && !done[at]) {
      chain.push_back(at);
      if (kb->names[at].frame >= 0) break;
      at = kb->names[at].hypernym;
    }
    std::int32_t inherited = -1;
    if (at != kUnknownCode) {
      inherited = done[at] ? kb->names[at].nearest_frame : kb->names[at].frame;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Name& name = kb->names[*it];
      if (name.frame >= 0) inherited = name.frame;
      name.nearest_frame = name.is_role ? -1 : inherited;
      done[*it] = true;
    }
  }

  BuildTaxa(kb);

  // Entries, words and records. Words are numbered in order of first
  // appearance; the word index keeps their bytes with their entries.
  const std::size_t n = entries_.size();
  std::vector<Entry> entries(n);
  std::vector<std::uint32_t> entry_record(n);
  std::vector<std::string_view> words;
  std::vector<std::uint32_t> word_of_entry(n);
  {
    NameMap word_ids;
    for (std::size_t i = 0; i < n; ++i) {
      // Files list a word's senses together more often than not: the
      // previous entry's word is tried before the table.
      if (i > 0 && entries_[i].word == entries_[i - 1].word) {
        word_of_entry[i] = word_of_entry[i - 1];
        continue;
      }
      const std::uint32_t next = static_cast<std::uint32_t>(words.size());
      const std::uint32_t id = word_ids.Insert(entries_[i].word, next);
      if (id == next) words.push_back(entries_[i].word);
      word_of_entry[i] = id;
    }
  }
  const std::vector<WordIndex::WordRef> word_refs =
      kb->word_index.Build(words, word_of_entry);
  NameMap pos_ids;
  std::vector<TextSpan> pos_span;
  for (std::size_t i = 0; i < n; ++i) {
    const RawEntry& raw = entries_[i];
    Entry& entry = entries[i];
    entry.word = word_refs[word_of_entry[i]];
    const std::uint32_t next_pos = static_cast<std::uint32_t>(pos_span.size());
    const std::uint32_t pos_id = pos_ids.Insert(raw.pos, next_pos);
    if (pos_id == next_pos) {
      pos_span.push_back({static_cast<std::uint32_t>(kb->text.size()),
                          static_cast<std::uint32_t>(raw.pos.size())});
      kb->text.append(raw.pos);
    }
    entry.pos = pos_span[pos_id];
    // A tree shared with an earlier entry gives that entry's record, which
    // the pool would find for it anyway.
    if (raw.same_as != kNoDefinition) {
      entry_record[i] = entry_record[raw.same_as];
      continue;
    }
    // Built on the stack; the pool copies it only when it is new.
    S_DEF def;
    BuildRecord(raw.tree, &def);
    entry_record[i] = pool.Add(def);
  }
  // The parts of speech went in after the names; everything refers to the
  // text by offset, so it may move to a buffer of its own size.
  kb->text.shrink_to_fit();
  kb->entries.Assign(std::move(entries));
  kb->entry_record.Assign(std::move(entry_record));
  if (!BuildRelations(kb) || !ResolveMorphology(kb) || !ResolveSenses(kb)) {
    return false;
  }
  ReleaseParsed();
  pool.MoveInto(&kb->records);
  return true;
}

bool Parser::CheckTaxonomy(KnowledgeBase* kb) {
  const std::size_t count = by_code_.size();
  kb->names.resize(count);
  for (std::size_t code = 0; code < count; ++code) {
    const Symbol& s = symbols_[by_code_[code]];
    Name& name = kb->names[code];
    name.is_role = s.declared == Kind::kRole;
    if (s.hypernym != kNoSymbol) {
      name.hypernym = symbols_[s.hypernym].code;
    }
    if (name.is_role) ++kb->roles;
  }
  // Colour walk: 0 unvisited, 1 on the current chain, 2 known to end at a
  // root.
  std::vector<unsigned char> state(count, 0);
  std::vector<std::uint16_t> chain;
  for (std::size_t start = 0; start < count; ++start) {
    chain.clear();
    std::uint16_t at = static_cast<std::uint16_t>(start);
    while (at != kUnknownCode && state[at] == 0) {
      state[at] = 1;
      chain.push_back(at);
      at = kb->names[at].hypernym;
    }
    if (at != kUnknownCode && state[at] == 1) {
      // The cycle starts where the chain first reached `at`.
      const auto begin = std::find(chain.begin(), chain.end(), at);
      const std::uint16_t first = *std::min_element(begin, chain.end());
      std::string cycle =
          "'" + std::string(symbols_[by_code_[first]].name) + "'";
      std::uint16_t c = first;
      do {
        c = kb->names[c].hypernym;
        cycle += " : '" + std::string(symbols_[by_code_[c]].name) + "'";
      } while (c != first);
      return Fail(symbols_[by_code_[first]].declared_at,
                  "hypernym cycle " + cycle +
                      ", expected every chain of hypernyms to end at a root "
                      "concept");
    }
    for (std::uint16_t c : chain) state[c] = 2;
  }
  return true;
}

void Parser::BuildNames(KnowledgeBase* kb) {
  std::size_t size = 0;
  for (std::uint32_t symbol : by_code_) size += symbols_[symbol].name.size();
  kb->text.reserve(size);
  // Room for every GBK form at once, so that growth leaves no slack: a
  // name's GBK form is never longer than its UTF-8 (one byte for ASCII,
  // two for the rest, which UTF-8 spells in two to four).
  kb->gbk_text.reserve(size);
  std::vector<TextSpan> gbk_spans(by_code_.size());
  std::vector<bool> has_gbk(by_code_.size(), false);
  std::string gbk;
  for (std::size_t code = 0; code < by_code_.size(); ++code) {
    const Symbol& s = symbols_[by_code_[code]];
    kb->names[code].utf8 = {static_cast<std::uint32_t>(kb->text.size()),
                            static_cast<std::uint32_t>(s.name.size())};
    kb->text.append(s.name);
    gbk.clear();
    if (Utf8ToGbk(s.name, &gbk)) {
      gbk_spans[code] = {static_cast<std::uint32_t>(kb->gbk_text.size()),
                         static_cast<std::uint32_t>(gbk.size())};
      kb->gbk_text.append(gbk);
      has_gbk[code] = true;
    } else {
      kb->warnings.push_back(Where(s.declared_at) + "warning: " +
                             KindName(s.declared) + " '" + std::string(s.name) +
                             "' cannot be written in GBK, so it cannot be "
                             "looked up by name");
    }
  }
  for (std::size_t code = 0; code < by_code_.size(); ++code) {
    if (has_gbk[code]) kb->names[code].gbk = gbk_spans[code];
  }
  BuildGbkMap(kb);
}

void Parser::BuildRecord(const RawTree& tree, S_DEF* def) const {
  // Only the header and the slots in use are set: the record pool copies no
  // more, and every record it hands out has zeros from NodeNum on.
  def->NodeNum = static_cast<unsigned char>(tree.count);
  def->ItemNum = 0;
  def->Reserved[0] = def->Reserved[1] = 0;
  for (std::uint32_t i = 0; i < tree.count; ++i) {
    const RawNode& raw = nodes_[tree.first + i];
    S_DEF_NODE& node = def->Node[i];
    node.Role = raw.role == kNoSymbol ? ROLE_NONE : symbols_[raw.role].code;
    node.Sememe = symbols_[raw.concept].code;
    node.Parent = raw.parent;
    node.Link = raw.link;
    node.Level = 0;
    node.FirstChild = NODE_NONE;
  }
  Canonicalize(def, false);
}

TAVRIN_ULONG Parser::EntryOf(const KnowledgeBase& kb, const EntryRef& ref) {
  const EntryList senses = kb.word_index.Find(ref.word);
  const std::size_t n = senses.size;
  if (n != 0 && (ref.sense == 0 ? n == 1 : ref.sense <= n)) {
    return senses[ref.sense == 0 ? 0 : ref.sense - 1];
  }
  return kNoEntry;
}

std::vector<TAVRIN_ULONG> Parser::EntriesOf(const KnowledgeBase& kb,
                                            const EntryRef* first,
                                            std::size_t count) {
  std::vector<TAVRIN_ULONG> found(count);
  ForEachChunk(count, 4096, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) found[i] = EntryOf(kb, first[i]);
  });
  return found;
}

bool Parser::ResolveRef(const KnowledgeBase& kb, const EntryRef& ref,
                        TAVRIN_ULONG* entry) {
  // The word's bytes are copied only for a message.
  *entry = EntryOf(kb, ref);
  if (*entry != kNoEntry) return true;
  const EntryList senses = kb.word_index.Find(ref.word);
  const std::size_t n = senses.size;
  const std::string word(ref.word);
  if (senses.empty()) {
    return Fail(ref.at, "unknown word '" + word +
                            "', expected a word declared by an 'entry' line");
  }
  if (ref.sense == 0) {
    if (n != 1) {
      return Fail(ref.at, "word '" + word + "' has " + std::to_string(n) +
                              " entries, expected '" + word + "@1' to '" +
                              word + "@" + std::to_string(n) + "'");
    }
    *entry = senses[0];
    return true;
  }
  if (ref.sense > n) {
    return Fail(ref.at, "word '" + word + "' has " + Entries(n) +
                            ", expected a sense number from 1 to " +
                            std::to_string(n));
  }
  *entry = senses[ref.sense - 1];
  return true;
}

std::string Parser::EntryName(const KnowledgeBase& kb,
                              TAVRIN_ULONG entry) const {
  const std::string_view word = kb.WordOfEntry(entry);
  const EntryList senses = kb.word_index.Entries(kb.entries[entry].word);
  std::string name(word);
  if (senses.size > 1) {
    std::size_t sense = 1;
    while (senses[sense - 1] != entry) ++sense;
    name += "@" + std::to_string(sense);
  }
  return name;
}

void Parser::ReleaseParsed() {
  // Swapped out rather than cleared, so that the memory goes now.
  std::string().swap(owned_text_);
  std::vector<RawNode>().swap(nodes_);
  std::vector<RawEntry>().swap(entries_);
  std::vector<RawFrame>().swap(frames_);
  std::vector<EntryRef>().swap(refs_);
  std::vector<RawRelation>().swap(relations_);
  std::vector<Symbol>().swap(symbols_);
  symbol_ids_ = NameMap();
  name_chunks_.clear();
  name_at_ = nullptr;
  name_room_ = 0;
  ReleaseSenses();
  pieces_.clear();
}

bool Parser::BuildRelations(KnowledgeBase* kb) {
  // Line of the group or pair each entry already belongs to, per relation.
  std::vector<std::uint32_t> taken[4];
  for (auto& t : taken) t.assign(kb->entries.size(), 0);
  const char* kWhat[3] = {"synonym group", "antonym pair", "converse pair"};
  // Each table at its final size, without the slack of growing.
  std::size_t lines[4] = {0, 0, 0, 0}, members = 0;
  for (const RawRelation& r : relations_) {
    ++lines[static_cast<int>(r.relation)];
    if (r.relation == Relation::kSynonyms) members += r.ref_count;
  }
  kb->synonym_starts.reserve(lines[0] + 1);
  kb->synonym_members.reserve(members);
  kb->antonyms.reserve(lines[1]);
  kb->antonym_lines.reserve(lines[1]);
  kb->converses.reserve(lines[2]);
  kb->converse_lines.reserve(lines[2]);
  kb->uses.reserve(lines[3]);
  // Every reference looked up on several threads first; what they name is
  // then taken line by line, in file order, as before.
  const std::vector<TAVRIN_ULONG> found =
      EntriesOf(*kb, refs_.data(), refs_.size());
  std::vector<TAVRIN_ULONG> line_members;
  for (const RawRelation& r : relations_) {
    const int kind = static_cast<int>(r.relation);
    std::vector<TAVRIN_ULONG>& members = line_members;
    members.clear();
    for (std::uint32_t k = 0; k < r.ref_count; ++k) {
      const EntryRef& ref = refs_[r.first_ref + k];
      TAVRIN_ULONG entry = found[r.first_ref + k];
      if (entry == kNoEntry) return ResolveRef(*kb, ref, &entry);
      if (std::find(members.begin(), members.end(), entry) != members.end()) {
        return Fail(ref.at, "entry '" + EntryName(*kb, entry) +
                                "' named twice, expected distinct entries");
      }
      if (taken[kind][entry] != 0 && r.relation == Relation::kUses) {
        return Fail(ref.at, "entry '" + EntryName(*kb, entry) +
                                "' already has a uses line (line " +
                                std::to_string(taken[kind][entry]) +
                                "), expected one uses line per entry");
      }
      if (taken[kind][entry] != 0) {
        return Fail(ref.at,
                    "entry '" + EntryName(*kb, entry) + "' is already in the " +
                        kWhat[kind] + " of line " +
                        std::to_string(taken[kind][entry]) +
                        ", expected each entry in at most one " + kWhat[kind]);
      }
      members.push_back(entry);
    }
    for (TAVRIN_ULONG e : members) taken[kind][e] = r.at.line;
    switch (r.relation) {
      case Relation::kSynonyms:
        kb->synonym_members.insert(kb->synonym_members.end(), members.begin(),
                                   members.end());
        kb->synonym_starts.push_back(
            static_cast<std::uint32_t>(kb->synonym_members.size()));
        break;
      case Relation::kAntonyms:
        kb->antonyms.push_back({members[0], members[1]});
        kb->antonym_lines.push_back(r.at.line);
        break;
      case Relation::kConverses:
        kb->converses.push_back({members[0], members[1]});
        kb->converse_lines.push_back(r.at.line);
        break;
      case Relation::kUses:
        if (r.uses != 0) kb->uses.push_back({members[0], r.uses});
        break;
    }
  }
  std::sort(kb->uses.begin(), kb->uses.end());
  kb->has_uses = lines[3] != 0;
  return true;
}

}  // namespace tavrin::kb::parsing
