// The `sense`, `glosswords` and `link` lines: what a knowledge base says
// about its senses for readers and for measures of relatedness.
#include <algorithm>
#include <future>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "knowledge_base.h"
#include "parallel_chunks.h"
#include "parser.h"

namespace tavrin::kb {

namespace {

// sense_of_entry; false when an entry is out of range or in two senses.
bool MapEntries(SenseData* senses, std::size_t entries) {
  // Entries that no sense lists keep kNoSense, which is also how the loop below tells that an
  // entry is still free.
  senses->sense_of_entry.assign(entries, kNoSense);
  for (std::uint32_t s = 0; s < senses->size(); ++s) {
    for (std::uint32_t k = senses->member_starts[s];
         k < senses->member_starts[s + 1]; ++k) {
      const TAVRIN_ULONG e = senses->members[k];
      // The range is tested before the entry is used as an index. On false the table stays partly
      // filled, so the caller must not use it.
      if (e >= entries || senses->sense_of_entry[e] != kNoSense) return false;
      senses->sense_of_entry[e] = s;
    }
  }
  return true;
}

// Whether by_name lists the senses by strictly rising name: with one place
// per sense and each below their number, that makes it the one order of
// distinct names.
bool StrictlyByName(const SenseData& senses) {
  if (senses.by_name.size() != senses.size()) return false;
  for (std::size_t i = 0; i < senses.by_name.size(); ++i) {
    // Tested before NameOf uses the number as an index; the one at i - 1 passed the same test a
    // step earlier.
    if (senses.by_name[i] >= senses.size()) return false;
    if (i > 0 && !(senses.NameOf(senses.by_name[i - 1]) <
                   senses.NameOf(senses.by_name[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Sorting puts equal names side by side, so the strict comparison in StrictlyByName finds any name
// given twice.
bool FinishSenses(SenseData* senses, std::size_t entries) {
  senses->sense_of_entry.clear();
  senses->by_name.clear();
  if (senses->empty()) return true;
  if (!MapEntries(senses, entries)) return false;
  senses->by_name = SensesByName(*senses);
  return StrictlyByName(*senses);
}

std::vector<std::uint32_t> SensesByName(const SenseData& senses) {
  std::vector<std::uint32_t> order(senses.size());
  SortSensesByName(senses, &order);
  return order;
}

void SortSensesByName(const SenseData& senses,
                      std::vector<std::uint32_t>* order) {
  // `order` must come in with exactly one place per sense: its size alone decides which sense
  // numbers are sorted. Nothing is allocated for the table here, which ResolveSenses relies on
  // when it runs this on another thread.
  for (std::uint32_t s = 0; s < order->size(); ++s) (*order)[s] = s;
  std::sort(order->begin(), order->end(),
            [&senses](std::uint32_t a, std::uint32_t b) {
              return senses.NameOf(a) < senses.NameOf(b);
            });
}

bool FinishSensesInOrder(SenseData* senses, std::size_t entries) {
  senses->sense_of_entry.clear();
  // Without senses there can be no order either, so a by_name that still holds numbers is refused.
  if (senses->empty()) return senses->by_name.empty();
  return MapEntries(senses, entries) && StrictlyByName(*senses);
}

// A binary search, so by_name must be in place, as FinishSenses or ResolveSenses leaves it.
// lower_bound gives the first name not below `name`, which may be a different one, hence the
// comparison after it. With no senses the range is empty and the answer is kNoSense.
std::uint32_t FindSense(const SenseData& senses, std::string_view name) {
  const auto it = std::lower_bound(
      senses.by_name.begin(), senses.by_name.end(), name,
      [&](std::uint32_t s, std::string_view n) { return senses.NameOf(s) < n; });
  if (it == senses.by_name.end() || senses.NameOf(*it) != name) return kNoSense;
  return *it;
}

namespace parsing {

// Keeps the line as views and positions and looks nothing up; ResolveSenses does that once all
// lines are in, so lines may come in any order. The source text must stay in memory until then.
bool Parser::ParseSense() {
  Token word, name;
  RawSense sense;
  if (!ExpectName("an entry (WORD or WORD@N)", &word) ||
      !FinishEntryRef(word, &sense.ref) ||
      !ExpectName("the sense's name after the entry", &name)) {
    return false;
  }
  sense.name = name.text;
  sense.name_at = name.position;
  // The examples of all senses share sense_texts_, and a sense keeps only where its run begins and
  // how long it is. A run stays whole because one line is parsed to its end before the next adds
  // to the table.
  sense.first_example = static_cast<std::uint32_t>(sense_texts_.size());
  bool first = true;
  while (lexer_.Peek().kind == TokenKind::kName) {
    Token text;
    if (!ExpectName("a gloss or an example", &text)) return false;
    // The first text after the sense's name is the gloss and those after it are examples, so a
    // line cannot give examples without a gloss.
    if (first) {
      sense.gloss = text.text;
      first = false;
    } else {
      sense_texts_.push_back(text.text);
      ++sense.example_count;
    }
  }
  senses_.push_back(sense);
  return ExpectEndOfLine();
}

bool Parser::ParseGlossWords() {
  Token name;
  if (!ExpectName("a sense's name", &name)) return false;
  // The line's words go to the shared sense_words_ as one run, which starts at its present size
  // and is counted up below.
  RawGlossWords line{name.text, name.position,
                     static_cast<std::uint32_t>(sense_words_.size()), 0};
  while (lexer_.Peek().kind == TokenKind::kName) {
    Token word;
    if (!ExpectName("a word", &word)) return false;
    // Each word keeps its own position, so an unknown one can be reported where it stands rather
    // than at the start of the line.
    sense_words_.push_back({word.text, 0, word.position});
    ++line.word_count;
  }
  if (line.word_count == 0) {
    return Expected(lexer_.Peek(), "at least one word of the gloss");
  }
  gloss_word_lines_.push_back(line);
  return ExpectEndOfLine();
}

bool Parser::ParseLink() {
  Token kind, from, to;
  if (!ExpectName("a link kind (such as hypernym)", &kind) ||
      !ExpectName("the name of the sense the link is from", &from) ||
      !ExpectName("the name of the sense the link is to", &to)) {
    return false;
  }
  // Both ends stay names for now, each with its position, as the senses they name may be declared
  // further down.
  links_between_senses_.push_back({kind.text, from.text, to.text,
                                   kind.position, from.position, to.position});
  return ExpectEndOfLine();
}

// Appends the lines another parser read to this one's. Pieces must be absorbed in the order of the
// file, since ResolveSenses numbers the senses and picks the first fault by the order of these
// tables.
void Parser::AbsorbSenses(Parser* piece) {
  // Taken before the insert below changes the size. With 10 texts already here, a sense of the
  // piece whose examples began at 3 has them at 13 afterwards.
  const auto example_base = static_cast<std::uint32_t>(sense_texts_.size());
  for (RawSense sense : piece->senses_) {
    sense.first_example += example_base;
    senses_.push_back(sense);
  }
  sense_texts_.insert(sense_texts_.end(), piece->sense_texts_.begin(),
                      piece->sense_texts_.end());
  // The same shift for gloss words. Links hold no indexes into other tables and are copied as they
  // are.
  const auto word_base = static_cast<std::uint32_t>(sense_words_.size());
  for (RawGlossWords line : piece->gloss_word_lines_) {
    line.first_word += word_base;
    gloss_word_lines_.push_back(line);
  }
  sense_words_.insert(sense_words_.end(), piece->sense_words_.begin(),
                      piece->sense_words_.end());
  links_between_senses_.insert(links_between_senses_.end(),
                               piece->links_between_senses_.begin(),
                               piece->links_between_senses_.end());
}

void Parser::ReleaseSenses() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<RawSense>().swap(senses_);
  std::vector<std::string_view>().swap(sense_texts_);
  std::vector<RawGlossWords>().swap(gloss_word_lines_);
  std::vector<EntryRef>().swap(sense_words_);
  std::vector<RawLink>().swap(links_between_senses_);
}

// Builds kb->senses from the raw lines in stages: the senses with their text and members, then
// gloss words, then links, and last the order by name and the sense of each entry. Each stage
// needs the sense numbers of the first. The entries and the word index must be complete before the
// call. A fault returns at once and leaves kb->senses partly filled.
bool Parser::ResolveSenses(KnowledgeBase* kb) {
  // With no sense declared, the name in any other line must be unknown, so the first such line is
  // the fault. With none of those either, kb->senses is left as it was.
  if (senses_.empty()) {
    if (!gloss_word_lines_.empty()) {
      return Fail(gloss_word_lines_[0].sense_at,
                  "unknown sense '" + std::string(gloss_word_lines_[0].sense) +
                      "', expected a name given by a 'sense' line");
    }
    if (!links_between_senses_.empty()) {
      return Fail(links_between_senses_[0].from_at,
                  "unknown sense '" +
                      std::string(links_between_senses_[0].from) +
                      "', expected a name given by a 'sense' line");
    }
    return true;
  }
  SenseData& out = kb->senses;
  const std::size_t entries = kb->entries.size();
  // kNoSense here means "in no synonym group"; the other values are group numbers, not senses.
  std::vector<std::uint32_t> group_of(entries, kNoSense);
  const SynonymGroupList groups = kb->SynonymGroups();
  for (std::uint32_t g = 0; g < groups.size(); ++g) {
    for (TAVRIN_ULONG e : groups[g]) group_of[e] = g;
  }
  // The line that gave each entry its sense, kept for the message about a second one; 0 means none
  // yet.
  std::vector<std::uint32_t> line_of_entry(entries, 0);
  std::unordered_map<std::string_view, std::uint32_t> by_name;
  by_name.reserve(senses_.size());
  // Copies a text to the end of own_text and returns its place, which must be taken before the
  // append.
  auto keep = [&out](std::string_view text) {
    const SenseSpan span{static_cast<std::uint32_t>(out.own_text.size()),
                         static_cast<std::uint32_t>(text.size())};
    out.own_text.append(text);
    return span;
  };
  std::size_t bytes = 0;
  for (const RawSense& sense : senses_) {
    bytes += sense.name.size() + sense.gloss.size();
  }
  for (std::string_view example : sense_texts_) bytes += example.size();
  // Keeps each offset and size in own_text within the 32 bits of a SenseSpan; `keep` casts without
  // a test of its own.
  if (bytes >= 0xFFFFFFFFu) {
    return Fail(senses_[0].name_at,
                "senses of more than 4 GiB of text, expected less");
  }
  out.own_text.reserve(bytes);
  out.names.reserve(senses_.size());
  out.glosses.reserve(senses_.size());
  std::vector<EntryRef> sense_refs(senses_.size());
  // The references are gathered so that EntriesOf can look all of them up in one call; found[s] is
  // the answer for senses_[s].
  for (std::size_t s = 0; s < senses_.size(); ++s) sense_refs[s] = senses_[s].ref;
  const std::vector<TAVRIN_ULONG> found =
      EntriesOf(*kb, sense_refs.data(), sense_refs.size());
  std::vector<EntryRef>().swap(sense_refs);
  for (std::size_t s = 0; s < senses_.size(); ++s) {
    const RawSense& sense = senses_[s];
    TAVRIN_ULONG entry = found[s];
    // The batch says only that an entry was not found; ResolveRef goes over that one reference
    // again and its result is returned.
    if (entry == kNoEntry) return ResolveRef(*kb, sense.ref, &entry);
    // Each pass adds exactly one name or returns, so a sense's number equals its place in senses_.
    // The message below relies on it to find the earlier line.
    const auto number = static_cast<std::uint32_t>(out.names.size());
    const auto [named, fresh] = by_name.emplace(sense.name, number);
    if (!fresh) {
      return Fail(sense.name_at,
                  "duplicate sense name '" + std::string(sense.name) +
                      "' (line " +
                      std::to_string(senses_[named->second].name_at.line) +
                      "), expected each name once");
    }
    // The entry the line names comes first, then the rest of its synonym group. If the line names
    // entry 7 and the group is 3, 7, 9, the members are 7, 3, 9. An entry outside any group is the
    // only member.
    std::vector<TAVRIN_ULONG> members{entry};
    if (group_of[entry] != kNoSense) {
      for (TAVRIN_ULONG e : groups[group_of[entry]]) {
        if (e != entry) members.push_back(e);
      }
    }
    for (TAVRIN_ULONG e : members) {
      // A second sense line for another word of the same group is caught here too, because the
      // first one marked every entry of the group.
      if (line_of_entry[e] != 0) {
        return Fail(sense.ref.at,
                    "entry '" + EntryName(*kb, e) +
                        "' already has the sense of line " +
                        std::to_string(line_of_entry[e]) +
                        ", expected one sense line per synonym group");
      }
      line_of_entry[e] = sense.name_at.line;
    }
    out.names.push_back(keep(sense.name));
    out.glosses.push_back(keep(sense.gloss));
    for (std::uint32_t k = 0; k < sense.example_count; ++k) {
      out.examples.push_back(keep(sense_texts_[sense.first_example + k]));
    }
    // Added after each sense, with or without examples, so the table ends one longer than the
    // senses: 2 examples and then none give 0, 2, 2.
    out.example_starts.push_back(
        static_cast<std::uint32_t>(out.examples.size()));
    out.members.insert(out.members.end(), members.begin(), members.end());
    out.member_starts.push_back(static_cast<std::uint32_t>(out.members.size()));
  }
  // Set only now, as an append could have moved own_text and left the view pointing at freed
  // memory. View and NameOf read through `text`, so the sort below needs it in place.
  out.text = out.own_text;
  // Every sense is known by now: the order by name is sorted on a thread
  // of its own while the gloss words and links are resolved.
  // The order's table is made here, so that the sorting thread allocates
  // nothing (a thread that allocates gets a malloc arena of its own, whose
  // address space a process under a limit may not have).
  std::vector<std::uint32_t> order(out.size());
  // Declared after `order` on purpose. On an early return the future is destroyed first, and one
  // from std::async waits there for its thread, so the sort never writes to a table that is gone.
  std::future<void> sorting;
  try {
    // The thread reads only the names and their text and writes only `order`. Nothing below may
    // change out.names, out.text or out.own_text, or touch `order`, until sorting.get() has
    // returned.
    sorting = std::async(std::launch::async,
                         [&out, &order] { SortSensesByName(out, &order); });
  } catch (const std::system_error&) {
    // No thread to spare: sorted below instead.
  }
  // The look-up that reports a fault. It is called only from the passes in file order, never from
  // the threads, which use sense_or_none.
  auto sense_named = [&](std::string_view name, const Position& at,
                         std::uint32_t* sense) {
    const auto it = by_name.find(name);
    if (it == by_name.end()) {
      return Fail(at, "unknown sense '" + std::string(name) +
                          "', expected a name given by a 'sense' line");
    }
    *sense = it->second;
    return true;
  };
  // The look-ups, into tables no longer changed, run on several threads,
  // each item's result in a place of its own; what they found is then
  // taken in file order, so that the first fault named is the one a single
  // pass meets first.
  auto sense_or_none = [&by_name](std::string_view name) {
    const auto it = by_name.find(name);
    return it == by_name.end() ? kNoSense : it->second;
  };

  // Gloss words: per line its sense, the first of its words that is no
  // word (or none), and its word ids, sorted and each once, in the line's
  // own run of `ids`.
  struct GlossLine {
    std::uint32_t sense = kNoSense;
    std::uint32_t unknown_word = kNoSense;
    std::uint32_t kept = 0;
  };
  std::vector<GlossLine> gloss(gloss_word_lines_.size());
  std::vector<std::uint32_t> ids(sense_words_.size());
  // A chunk writes only to the results of its own lines and to their runs in `ids`. The runs do
  // not overlap and both tables have their full size already, so no lock is needed.
  ForEachChunk(gloss.size(), 512, [&](std::size_t begin, std::size_t end) {
    for (std::size_t l = begin; l < end; ++l) {
      const RawGlossWords& line = gloss_word_lines_[l];
      GlossLine& found = gloss[l];
      found.sense = sense_or_none(line.sense);
      std::uint32_t* run = ids.data() + line.first_word;
      for (std::uint32_t k = 0; k < line.word_count; ++k) {
        const EntryList entries_of =
            kb->word_index.Find(sense_words_[line.first_word + k].word);
        if (entries_of.empty()) {
          found.unknown_word = k;
          break;
        }
        // A word's id is the offset of its record, read through the first of its entries.
        run[k] = kb->entries[entries_of[0]].word.offset;
      }
      // A run cut off at an unknown word is only partly filled, so it is not sorted. The pass
      // below turns it into a fault before anyone reads it.
      if (found.unknown_word != kNoSense) continue;
      // std::unique drops only neighbours, so the run must be sorted first: 40, 12, 57, 40 becomes
      // 12, 40, 40, 57 and then 12, 40, 57, with `kept` at 3.
      std::sort(run, run + line.word_count);
      found.kept = static_cast<std::uint32_t>(
          std::unique(run, run + line.word_count) - run);
    }
  });
  std::vector<std::uint32_t> line_of_sense(out.size(), kNoSense);
  // Within a line the unknown sense is reported first, then a second line for the same sense, then
  // an unknown word. The sense must come first, as it is the index into line_of_sense.
  for (std::size_t l = 0; l < gloss.size(); ++l) {
    const RawGlossWords& line = gloss_word_lines_[l];
    const std::uint32_t sense = gloss[l].sense;
    if (sense == kNoSense) {
      std::uint32_t ignored;
      // The name is missing from the same table, so this second look-up fails as well and reports
      // it; `ignored` is never set.
      return sense_named(line.sense, line.sense_at, &ignored);
    }
    if (line_of_sense[sense] != kNoSense) {
      return Fail(line.sense_at,
                  "second glosswords line for '" + std::string(line.sense) +
                      "' (line " +
                      std::to_string(
                          gloss_word_lines_[line_of_sense[sense]].sense_at.line) +
                      "), expected one per sense");
    }
    line_of_sense[sense] = static_cast<std::uint32_t>(l);
    if (gloss[l].unknown_word != kNoSense) {
      const EntryRef& word = sense_words_[line.first_word + gloss[l].unknown_word];
      return Fail(word.at, "unknown word '" + std::string(word.word) +
                               "', expected a word declared by an 'entry' "
                               "line");
    }
  }
  out.word_starts.reserve(out.size() + 1);
  // Goes by sense number, not by line, because gloss_words must lie in the order of the senses. A
  // sense without a glosswords line gets an empty run: 2 words, no line and 3 words give starts 0,
  // 2, 2, 5.
  for (std::uint32_t sense = 0; sense < out.size(); ++sense) {
    const std::uint32_t l = line_of_sense[sense];
    if (l != kNoSense) {
      const std::uint32_t* run = ids.data() + gloss_word_lines_[l].first_word;
      out.gloss_words.insert(out.gloss_words.end(), run, run + gloss[l].kept);
    }
    out.word_starts.push_back(static_cast<std::uint32_t>(out.gloss_words.size()));
  }
  std::vector<std::uint32_t>().swap(ids);

  // Links: both ends looked up on several threads, then checked and given
  // their kinds in file order; each sense's links gathered by counting
  // (the order within a sense is the sort's), sorted and made distinct on
  // several threads.
  struct LinkEnds {
    std::uint32_t from, to;
  };
  std::vector<LinkEnds> ends(links_between_senses_.size());
  // Names not found are only marked with kNoSense here; the pass below reports the first of them
  // in file order.
  ForEachChunk(ends.size(), 1024, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      ends[i] = {sense_or_none(links_between_senses_[i].from),
                 sense_or_none(links_between_senses_[i].to)};
    }
  });
  std::vector<std::uint16_t> kind_of(ends.size());
  // One place more than the senses, with sense s counted at s + 1, so that the sums below turn the
  // counts into starts without a second table.
  std::vector<std::uint32_t> link_count(out.size() + 1, 0);
  std::unordered_map<std::string_view, std::uint16_t> kinds;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const RawLink& link = links_between_senses_[i];
    std::uint32_t ignored;
    if (ends[i].from == kNoSense) {
      return sense_named(link.from, link.from_at, &ignored);
    }
    if (ends[i].to == kNoSense) {
      return sense_named(link.to, link.to_at, &ignored);
    }
    if (ends[i].from == ends[i].to) {
      return Fail(link.to_at, "sense '" + std::string(link.to) +
                                  "' linked to itself, expected another sense");
    }
    auto kind = kinds.find(link.kind);
    if (kind == kinds.end()) {
      // Kinds are numbered from 0 as they first appear, so stopping at kNoLinkKind of them keeps
      // that number free to mean "none".
      if (out.link_kinds.size() >= kNoLinkKind) {
        return Fail(link.kind_at, "too many link kinds, expected at most 65535");
      }
      kind = kinds.emplace(link.kind,
                           static_cast<std::uint16_t>(out.link_kinds.size()))
                 .first;
      out.link_kinds.emplace_back(link.kind);
    }
    kind_of[i] = kind->second;
    // Each link is counted at both ends, because each end gets a record of it.
    ++link_count[ends[i].from + 1];
    ++link_count[ends[i].to + 1];
  }
  // For three senses and the links 0 to 1 and 0 to 2 the counts 0, 2, 1, 1 become 0, 2, 3, 4:
  // sense 0 has places 0 and 1, sense 1 has place 2 and sense 2 has place 3.
  for (std::size_t s = 1; s < link_count.size(); ++s) {
    link_count[s] += link_count[s - 1];
  }
  // link_count[s] is now where sense s's links begin.
  std::vector<SenseLink> gathered(2 * ends.size());
  {
    // A copy that moves on as places are filled; link_count itself must keep the starts, which the
    // sort and the final copy still need.
    std::vector<std::uint32_t> fill(link_count.begin(), link_count.end() - 1);
    for (std::size_t i = 0; i < ends.size(); ++i) {
      // The sense a link is from records the other end with reverse 0, and the sense it is to
      // records the first with reverse 1, so the links can be followed both ways.
      gathered[fill[ends[i].from]++] = {ends[i].to, kind_of[i], 0, 0};
      gathered[fill[ends[i].to]++] = {ends[i].from, kind_of[i], 1, 0};
    }
  }
  const auto same = [](const SenseLink& a, const SenseLink& b) {
    return a.target == b.target && a.kind == b.kind && a.reverse == b.reverse;
  };
  std::vector<std::uint32_t> distinct(out.size(), 0);
  // The senses' ranges in `gathered` do not overlap and each has its own place in `distinct`, so
  // the chunks can run side by side.
  ForEachChunk(out.size(), 1024, [&](std::size_t begin, std::size_t end) {
    for (std::size_t s = begin; s < end; ++s) {
      SenseLink* first = gathered.data() + link_count[s];
      SenseLink* last = gathered.data() + link_count[s + 1];
      // Orders by all three fields that `same` compares, so equal links become neighbours and
      // std::unique drops every repeat. A link line given twice thus leaves one record at each
      // end.
      std::sort(first, last, [](const SenseLink& a, const SenseLink& b) {
        return std::tie(a.target, a.kind, a.reverse) <
               std::tie(b.target, b.kind, b.reverse);
      });
      distinct[s] = static_cast<std::uint32_t>(std::unique(first, last, same) -
                                               first);
    }
  });
  out.link_starts.reserve(out.size() + 1);
  // Only the first distinct[s] records of a range count; what std::unique left behind them is
  // skipped, so link_starts comes from the size of out.links and not from link_count.
  for (std::size_t s = 0; s < out.size(); ++s) {
    const SenseLink* first = gathered.data() + link_count[s];
    out.links.insert(out.links.end(), first, first + distinct[s]);
    out.link_starts.push_back(static_cast<std::uint32_t>(out.links.size()));
  }

  // The future is valid only if the thread was started. get() waits for it, and an exception from
  // the sort would come out here.
  if (sorting.valid()) {
    sorting.get();
  } else {
    SortSensesByName(out, &order);
  }
  // Only after the wait above, and before FinishSensesInOrder, which checks by_name and fills
  // sense_of_entry.
  out.by_name = std::move(order);
  // The names were found distinct above; this builds the entries' senses.
  FinishSensesInOrder(&out, entries);
  return true;
}

}  // namespace parsing
}  // namespace tavrin::kb
