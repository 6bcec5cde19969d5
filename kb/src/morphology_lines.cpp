// The word-form lines: `separator`, `form` and `suffix`, which tell the
// host look-up how the file writes multi-word entries and how inflected
// words lead to the entries' base forms. The rules come from the file, so
// the library itself knows no language.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case_fold.h"
#include "name_map.h"
#include "parallel_chunks.h"
#include "parser.h"

namespace tavrin::kb {
namespace parsing {
namespace {

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// "n, v, adj" for messages.
std::string ListOf(const std::vector<std::string>& names) {
  std::string list;
  // Stops after eight names so that an error message stays short: with ten parts of speech the
  // first eight are listed and ", ..." stands for the other two.
  for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
    if (i > 0) list += ", ";
    list += names[i];
  }
  if (names.size() > 8) list += ", ...";
  return list;
}

}  // namespace

// Only records the text and where the keyword stood; ResolveMorphology copies it into the
// knowledge base. The kept position lets a second separator line name the line of the first.
bool Parser::ParseSeparator(const Token& keyword) {
  if (has_separator_) {
    return Fail(keyword.position,
                "second separator line (the first at line " +
                    std::to_string(separator_at_.line) +
                    "), expected at most one separator line");
  }
  Token separator;
  if (!ExpectName("the text that joins the words of a multi-word entry "
                  "(such as _)",
                  &separator)) {
    return false;
  }
  has_separator_ = true;
  separator_ = separator.text;
  separator_at_ = keyword.position;
  return ExpectEndOfLine();
}

bool Parser::ParseForm() {
  Token pos, inflected;
  if (!ExpectName("a part of speech after 'form'", &pos) ||
      !ExpectName("the inflected form after the part of speech",
                  &inflected) ||
      !ExpectPunct('=', "'=' and the base forms")) {
    return false;
  }
  RawForm form{pos.text, inflected.text, {}, pos.position, inflected.position};
  // Peek leaves the token in the lexer, so the loop ends at the first token that is not a name
  // without consuming it, and ExpectEndOfLine below still sees it.
  while (lexer_.Peek().kind == TokenKind::kName) {
    Token base;
    if (!ExpectName("a base form", &base)) return false;
    form.bases.push_back(base.text);
  }
  // The next token is not a name here, so taking it lets the message point at what stands where a
  // base form should.
  if (form.bases.empty()) {
    const Token t = lexer_.Next();
    return Expected(t, "at least one base form after '='");
  }
  forms_.push_back(std::move(form));
  return ExpectEndOfLine();
}

bool Parser::ParseSuffix() {
  Token pos, suffix;
  if (!ExpectName("a part of speech after 'suffix'", &pos) ||
      !ExpectName("the suffix of inflected words after the part of speech",
                  &suffix) ||
      !ExpectPunct('=', "'=' and what replaces the suffix (nothing to "
                        "remove it)")) {
    return false;
  }
  RawSuffix rule{pos.text, suffix.text, {}, pos.position, suffix.position};
  // The replacement is optional: "suffix n ies = y" stores "y", while "suffix n s =" leaves it
  // empty, which means the suffix is just removed.
  if (lexer_.Peek().kind == TokenKind::kName) {
    Token replacement;
    if (!ExpectName("what replaces the suffix", &replacement)) return false;
    rule.replacement = replacement.text;
  }
  suffixes_.push_back(rule);
  return ExpectEndOfLine();
}

// Checks the collected lines against the entries and moves them into `kb`, so the entries, their
// text and the word index must be complete before the call. It stops at the first bad line and may
// then leave `kb` partly filled.
bool Parser::ResolveMorphology(KnowledgeBase* kb) {
  BuildWordFormTables(kb);
  // Compares bytes exactly, so "N" does not match "n". It reads the table that the call above has
  // just built.
  const auto check_pos = [&](std::string_view pos, const Position& at) {
    if (std::find(kb->parts_of_speech.begin(), kb->parts_of_speech.end(),
                  pos) != kb->parts_of_speech.end()) {
      return true;
    }
    return Fail(at, "no entry has the part of speech " + Quoted(pos) +
                        ", expected one the entries use (" +
                        ListOf(kb->parts_of_speech) + ")");
  };

  if (has_separator_) kb->separator = std::string(separator_);

  // Each (part of speech, inflected form) once: the lines seen so far in
  // an open table of line indices plus one (0: free), at most half full.
  std::size_t capacity = 16;
  while (capacity < 2 * forms_.size()) capacity *= 2;
  std::vector<std::uint32_t> seen(capacity, 0);
  // The capacity is a power of two (100 forms give 256 slots), so masking wraps a slot number
  // round the table.
  const std::size_t mask = capacity - 1;
  for (std::size_t f = 0; f < forms_.size(); ++f) {
    const RawForm& raw = forms_[f];
    if (!check_pos(raw.pos, raw.pos_at)) return false;
    // The multiplication makes the two hashes play different roles: with a plain exclusive or, a
    // pair of equal strings would always land in slot 0, and swapping the two strings would give
    // the same slot.
    std::size_t slot =
        (HashBytes(raw.pos.data(), raw.pos.size()) * 0x9E3779B1u ^
         HashBytes(raw.inflected.data(), raw.inflected.size())) &
        mask;
    // Different pairs can share a slot, so both strings are compared before a duplicate is
    // reported. The half-empty table guarantees a free slot that ends the probe.
    for (; seen[slot] != 0; slot = (slot + 1) & mask) {
      const RawForm& other = forms_[seen[slot] - 1];
      if (other.pos == raw.pos && other.inflected == raw.inflected) {
        return Fail(raw.at, "second form line for " + Quoted(raw.inflected) +
                                " (" + std::string(raw.pos) + ", line " +
                                std::to_string(other.at.line) +
                                "), expected each inflected form once per "
                                "part of speech, with all its base forms");
      }
    }
    seen[slot] = static_cast<std::uint32_t>(f + 1);
    kb->forms.Add(raw.inflected, raw.pos, raw.bases);
  }
  kb->forms.Finish();
  // Counts lines, not distinct inflected forms: one form given for two parts of speech counts
  // twice here but once in forms.size().
  kb->form_lines = forms_.size();

  for (std::size_t i = 0; i < suffixes_.size(); ++i) {
    const RawSuffix& raw = suffixes_[i];
    if (!check_pos(raw.pos, raw.pos_at)) return false;
    // Only a rule equal in all three parts is a duplicate; the same suffix may have several
    // replacements, each on its own line.
    for (std::size_t k = 0; k < i; ++k) {
      const RawSuffix& other = suffixes_[k];
      if (other.pos == raw.pos && other.suffix == raw.suffix &&
          other.replacement == raw.replacement) {
        return Fail(raw.at, "duplicate suffix rule " + Quoted(raw.suffix) +
                                " = " + Quoted(raw.replacement) + " (" +
                                std::string(raw.pos) + ", line " +
                                std::to_string(other.at.line) +
                                "), expected each rule once");
      }
    }
    kb->suffix_rules.push_back({std::string(raw.pos), std::string(raw.suffix),
                                std::string(raw.replacement)});
  }

  return true;
}

}  // namespace parsing

void BuildWordFormTables(KnowledgeBase* kb) {
  kb->parts_of_speech.clear();
  kb->by_folded_word.clear();
  const std::size_t entries = kb->entries.size();
  // Which first senses' words are not their own folded form, found on
  // several threads (a file in one case, as most imports are, has none);
  // only those are folded again, in entry order, into the table.
  std::vector<char> folds(entries, 0);
  ForEachChunk(entries, 8192, [&](std::size_t begin, std::size_t end) {
    for (std::size_t e = begin; e < end; ++e) {
      const EntryList senses = kb->word_index.Entries(kb->entries[e].word);
      // A word with entries 4 and 9 is handled at entry 4 only, so it enters the folded table
      // once.
      if (senses.empty() || senses[0] != e) continue;  // not the first sense
      const std::string_view word = kb->WordOfEntry(static_cast<TAVRIN_ULONG>(e));
      // Each thread writes only its own elements, which is why the flags are chars: the packed
      // bits of a vector<bool> would share bytes between threads.
      folds[e] = !FoldsToItself(word);
    }
  });
  // Runs on one thread in entry order, which gives the parts of speech their order of first use
  // and keeps each folded word's list ascending.
  for (std::uint32_t e = 0; e < entries; ++e) {
    const std::string_view pos = kb->View(kb->entries[e].pos);
    if (std::find(kb->parts_of_speech.begin(), kb->parts_of_speech.end(),
                  pos) == kb->parts_of_speech.end()) {
      kb->parts_of_speech.emplace_back(pos);
    }
    if (folds[e]) kb->by_folded_word[FoldCase(kb->WordOfEntry(e))].push_back(e);
  }
}

}  // namespace tavrin::kb
