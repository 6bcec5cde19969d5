// The counts line: "counts entries 206941 synonyms 117659 ...", which a
// writer puts before every other statement so that a file cut short (an
// interrupted write or copy) is told from a complete one. Each declared count
// is checked against what the whole file holds once it has been read.
#include <cstdint>
#include <string>
#include <string_view>

#include "parser.h"

namespace tavrin::kb::parsing {
namespace {

struct SectionName {
  Section section;
  std::string_view name;  // as the counts line spells it
  const char* singular;
  const char* plural;
};

// The rows must stand in the order of the Section values, because NameOf uses the value itself as
// the index. ParseCounts searches by name and would not notice a misplaced row, but messages would
// then name the wrong section.
constexpr SectionName kSections[] = {
    {Section::kRoles, "roles", "role", "roles"},
    {Section::kConcepts, "concepts", "concept", "concepts"},
    {Section::kFrames, "frames", "frame", "frames"},
    {Section::kEntries, "entries", "entry", "entries"},
    {Section::kSynonyms, "synonyms", "synonym group", "synonym groups"},
    {Section::kAntonyms, "antonyms", "antonym pair", "antonym pairs"},
    {Section::kConverses, "converses", "converse pair", "converse pairs"},
    {Section::kForms, "forms", "irregular form", "irregular forms"},
    {Section::kSuffixes, "suffixes", "suffix rule", "suffix rules"},
};

// Repeats the names of kSections by hand for the error messages, so a new row there needs its name
// added here.
constexpr char kSectionList[] =
    "a section (roles, concepts, frames, entries, synonyms, antonyms, "
    "converses, forms, suffixes)";

const SectionName& NameOf(Section section) {
  return kSections[static_cast<int>(section)];
}

// Only 1 takes the singular: "1 entry", but "0 entries" and "2 entries".
std::string Amount(std::uint64_t n, Section section) {
  const SectionName& s = NameOf(section);
  return std::to_string(n) + " " + (n == 1 ? s.singular : s.plural);
}

// Up to 10 decimal digits: any count a file under 4 GiB can hold.
bool ParseCount(const Token& token, std::uint64_t* value) {
  // Digits arrive from the lexer as an unquoted name. The length limit comes before the arithmetic
  // and keeps n at or below 9999999999, so the 64-bit sum cannot overflow. On failure `value` is
  // left untouched.
  if (token.kind != TokenKind::kName || token.quoted || token.text.empty() ||
      token.text.size() > 10) {
    return false;
  }
  std::uint64_t n = 0;
  for (char c : token.text) {
    if (c < '0' || c > '9') return false;
    // "207" builds up as 2, 20, 207.
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *value = n;
  return true;
}

}  // namespace

bool Parser::ParseCounts(const Token& keyword) {
  // A non-empty list doubles as the mark that a counts line was read. That holds because a line
  // without a single pair fails below instead of succeeding with nothing stored.
  if (!declared_counts_.empty()) {
    return Fail(keyword.position,
                "second counts line, expected at most one counts line");
  }
  if (statements_ > 0) {
    return Fail(keyword.position,
                "counts line after other statements, expected it before "
                "every other statement of the file");
  }
  // Each turn takes one name and its number. The end of the line is accepted only where a name
  // could stand, so "counts entries" fails at the missing number.
  while (true) {
    const Token name = lexer_.Next();
    if (name.kind == TokenKind::kNewline || name.kind == TokenKind::kEnd) {
      if (!declared_counts_.empty()) return true;
      return Expected(name, kSectionList);
    }
    const SectionName* section = nullptr;
    // A quoted section name is not looked up and ends in the same error as an unknown one.
    if (name.kind == TokenKind::kName && !name.quoted) {
      for (const SectionName& s : kSections) {
        if (s.name == name.text) section = &s;
      }
    }
    if (section == nullptr) return Expected(name, kSectionList);
    for (const DeclaredCount& d : declared_counts_) {
      if (d.section == section->section) {
        return Fail(name.position, "'" + std::string(section->name) +
                                       "' counted twice, expected each "
                                       "section at most once");
      }
    }
    const Token number = lexer_.Next();
    std::uint64_t count = 0;
    if (!ParseCount(number, &count)) {
      // The temporary string lives until the call has returned, so the pointer from c_str() is
      // valid throughout it.
      return Expected(number, ("the number of " + std::string(section->plural) +
                               " after '" + std::string(section->name) + "'")
                                  .c_str());
    }
    // Keeps the position of the section's name, so that a mismatch found after reading can still
    // point into the counts line.
    declared_counts_.push_back({section->section, count, name.position});
  }
}

// Roles and concepts share by_code_, and the three relations share relations_, so these are
// counted by their tag, each comparison adding 0 or 1. The other sections have a container of
// their own, whose size is the answer.
std::uint64_t Parser::CountOf(Section section) const {
  std::uint64_t n = 0;
  switch (section) {
    case Section::kRoles:
    case Section::kConcepts: {
      const Kind kind =
          section == Section::kRoles ? Kind::kRole : Kind::kConcept;
      for (std::uint32_t symbol : by_code_) n += symbols_[symbol].declared == kind;
      return n;
    }
    case Section::kFrames:
      return frames_.size();
    case Section::kEntries:
      return entries_.size();
    case Section::kSynonyms:
    case Section::kAntonyms:
    case Section::kConverses: {
      const Relation relation = section == Section::kSynonyms
                                    ? Relation::kSynonyms
                                : section == Section::kAntonyms
                                    ? Relation::kAntonyms
                                    : Relation::kConverses;
      for (const RawRelation& r : relations_) n += r.relation == relation;
      return n;
    }
    case Section::kForms:
      return forms_.size();
    case Section::kSuffixes:
      return suffixes_.size();
  }
  return n;
}

// To be called only after the last statement, since the containers are still filling before that.
// Sections the line leaves out are not checked, and without a counts line the result is true. The
// first mismatch in the line's order is the one reported.
bool Parser::CheckDeclaredCounts() {
  for (const DeclaredCount& d : declared_counts_) {
    const std::uint64_t held = CountOf(d.section);
    if (held == d.count) continue;
    const std::string what =
        "the file holds " + Amount(held, d.section) +
        " where its counts line declares " + std::to_string(d.count);
    // Too few suggests a lost tail: 3 entries held against 5 declared. Too many cannot come from
    // cutting a file short, so that case gets a different hint.
    if (held < d.count) {
      return Fail(d.at, what +
                            "; the file is probably cut short (an "
                            "interrupted write or copy), expected " +
                            Amount(d.count, d.section));
    }
    return Fail(d.at, what + ", expected " + Amount(d.count, d.section) +
                          " (a counts line left from an earlier version of "
                          "the file?)");
  }
  return true;
}

}  // namespace tavrin::kb::parsing
