// Words as users type them: "Cars", "ice cream", "cat#n", "cat@2".
#include <algorithm>
#include <cctype>
#include <string>

#include "tavrin_kb.h"
#include "typed_chinese.h"
#include "tavrin_kb_senses.h"
#include "word_lookup.h"

namespace tavrin::host {
namespace {

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view Trim(std::string_view text) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Control bytes are shown as \xHH: a NUL would end the message where a C
// string is made of it (Python's exceptions), and others would act on the
// terminal.
std::string Quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The file's names for one of the four letters, most usual first.
const std::vector<const char*>& SpellingsOf(char letter) {
  // The lists are static, so the returned reference outlives the call.
  static const std::vector<const char*> kNoun = {"n", "noun"};
  static const std::vector<const char*> kVerb = {"v", "verb"};
  static const std::vector<const char*> kAdjective = {"adj", "a", "s",
                                                      "adjective"};
  static const std::vector<const char*> kAdverb = {"adv", "r", "adverb"};
  static const std::vector<const char*> kNone;
  switch (letter) {
    case 'n':
      return kNoun;
    case 'v':
      return kVerb;
    case 'a':
      return kAdjective;
    case 'r':
      return kAdverb;
  }
  // Any other letter gets an empty list, which FilePartOfSpeech turns into an empty answer.
  return kNone;
}

// "n, v, adj" for messages.
std::string FilePartsOfSpeech() {
  std::string list;
  for (const std::string& pos : tavrin::kb::PartsOfSpeech()) {
    if (!list.empty()) list += ", ";
    list += pos;
  }
  return list;
}

// Digits to a sense number from 1; 0 when not one.
unsigned ParseSenseNumber(std::string_view digits) {
  // Six digits keep n at 999999 or less, so it cannot overflow. "007" reads as 7, and "0" gives 0,
  // which the caller refuses.
  if (digits.empty() || digits.size() > 6) return 0;
  unsigned n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n;
}

}  // namespace

// A name the knowledge base uses is taken exactly as typed. Otherwise only a single letter is
// tried, in either case: "A" gives "adj" if the file uses that name, while "noun" is unknown to a
// file that only has "n". An empty result means unknown.
std::string FilePartOfSpeech(std::string_view typed) {
  const std::vector<std::string>& known = tavrin::kb::PartsOfSpeech();
  if (std::find(known.begin(), known.end(), typed) != known.end()) {
    return std::string(typed);
  }
  if (typed.size() != 1) return {};
  // The cast matters because tolower is undefined for negative char values other than EOF.
  const char letter =
      static_cast<char>(std::tolower(static_cast<unsigned char>(typed[0])));
  for (const char* spelling : SpellingsOf(letter)) {
    if (std::find(known.begin(), known.end(), spelling) != known.end()) {
      return spelling;
    }
  }
  return {};
}

TypedSenses FindTypedSenses(std::string_view typed, std::string_view pos) {
  TypedSenses result;
  std::string folded;
  const std::string_view word = Trim(WidthFoldedTyping(typed, &folded));
  if (word.empty()) {
    result.error = "empty word";
    return result;
  }
  std::string run_pos;
  if (!pos.empty()) {
    run_pos = FilePartOfSpeech(pos);
    if (run_pos.empty()) {
      result.error = "unknown part of speech " + Quote(pos) +
                     ", expected n, v, a, r or one of the knowledge base's (" +
                     FilePartsOfSpeech() + ")";
      return result;
    }
  }
  // A word the file holds as typed (or but for case or its separators)
  // wins over reading '#' and '@' in it: "C#" stays a word.
  tavrin::kb::FoundEntries found = tavrin::kb::LookUpWord(word, run_pos);
  if (found.match == tavrin::kb::WordMatch::kExact ||
      found.match == tavrin::kb::WordMatch::kCaseFolded ||
      found.match == tavrin::kb::WordMatch::kSeparators) {
    result.senses = std::move(found.entries);
    return result;
  }
  // A sense's name ("dog.n.01") is the entry its sense line names, which
  // stands for its synonym group.
  if (const std::uint32_t named = tavrin::kb::SenseNamed(word);
      named != tavrin::kb::kNoSense) {
    result.senses = {tavrin::kb::SenseMembers(named).front()};
    return result;
  }
  // A suffix that does not read as "@N" or "#P" is left to the whole word,
  // should its base forms have found it.
  const auto whole_or = [&](std::string error) {
    if (!found.entries.empty()) {
      result.senses = std::move(found.entries);
    } else {
      result.error = std::move(error);
    }
    return result;
  };

  std::string_view base = word;
  unsigned sense = 0;
  const std::size_t at = base.rfind('@');
  if (at != std::string_view::npos && at > 0) {
    sense = ParseSenseNumber(base.substr(at + 1));
    if (sense == 0) {
      return whole_or("bad sense number in " + Quote(word) +
                      ", expected WORD@N with N from 1");
    }
    base = base.substr(0, at);
  }
  std::string word_pos = run_pos;
  bool literal = false;  // the word before "@N" is a word as typed ("C#")
  if (base.size() != word.size()) {
    tavrin::kb::FoundEntries before_at = tavrin::kb::LookUpWord(base, run_pos);
    literal = before_at.match == tavrin::kb::WordMatch::kExact ||
              before_at.match == tavrin::kb::WordMatch::kCaseFolded ||
              before_at.match == tavrin::kb::WordMatch::kSeparators;
  }
  const std::size_t hash = literal ? std::string_view::npos : base.rfind('#');
  if (hash != std::string_view::npos && hash > 0) {
    const std::string_view typed_pos = base.substr(hash + 1);
    word_pos = FilePartOfSpeech(typed_pos);
    if (word_pos.empty()) {
      return whole_or("unknown part of speech " + Quote(typed_pos) + " in " +
                      Quote(word) +
                      ", expected n, v, a, r or one of the knowledge base's (" +
                      FilePartsOfSpeech() + ")");
    }
    base = base.substr(0, hash);
  }
  if (base.data() != word.data() || base.size() != word.size()) {
    found = tavrin::kb::LookUpWord(base, word_pos);
  }
  // A sense number names a sense of the word as written when the file has
  // it ("building@1" is the noun, not a form of "build").
  if (sense != 0 && found.own != 0) found.entries.resize(found.own);
  if (found.entries.empty()) {
    result.error = "unknown word " + Quote(word);
    if (!word_pos.empty()) {
      const tavrin::kb::FoundEntries any = tavrin::kb::LookUpWord(base);
      if (!any.entries.empty()) {
        std::string held;
        for (TAVRIN_ULONG e : any.entries) {
          const std::string pos(tavrin::kb::PosOf(e));
          if (held.find(" " + pos + ",") == std::string::npos) {
            held += " " + pos + ",";
          }
        }
        held.pop_back();
        result.error = Quote(word) + ": no sense of part of speech " +
                       word_pos + ", expected one of" + held;
      }
    }
    return result;
  }
  if (sense == 0) {
    result.senses = std::move(found.entries);
    return result;
  }
  // Sense numbers name the senses of one word.
  const std::string_view first_word = tavrin::kb::WordOf(found.entries[0]);
  for (TAVRIN_ULONG e : found.entries) {
    if (tavrin::kb::WordOf(e) != first_word) {
      result.error = Quote(base) + " stands for several words (" +
                     std::string(first_word) + ", " +
                     std::string(tavrin::kb::WordOf(e)) +
                     ", ...), expected one word before '@'";
      return result;
    }
  }
  // "@N" alone counts every entry of the word, as output names them; with
  // "#P" the entries of that part of speech.
  const std::vector<TAVRIN_ULONG> pool =
      (hash != std::string_view::npos && hash > 0)
          ? found.entries
          : tavrin::kb::FindEntries(first_word);
  if (sense > pool.size()) {
    const std::string name =
        std::string(first_word) +
        (hash != std::string_view::npos && hash > 0 ? "#" + word_pos : "");
    result.error = Quote(word) + ": " + Quote(name) + " has " +
                   std::to_string(pool.size()) +
                   (pool.size() == 1 ? " sense" : " senses") + ", expected " +
                   Quote(name + "@1") +
                   (pool.size() > 1
                        ? " to " + Quote(name + "@" + std::to_string(pool.size()))
                        : "");
    return result;
  }
  const TAVRIN_ULONG chosen = pool[sense - 1];
  if (!run_pos.empty() && !(hash != std::string_view::npos && hash > 0) &&
      tavrin::kb::PosOf(chosen) != run_pos) {
    result.error = Quote(word) + " is a sense of part of speech " +
                   std::string(tavrin::kb::PosOf(chosen)) + ", expected " +
                   run_pos;
    return result;
  }
  result.senses = {chosen};
  return result;
}

// Drops the error text, so an empty list stands for an unknown word as well as for a badly typed
// one.
std::vector<TAVRIN_ULONG> SensesOf(std::string_view word) {
  return FindTypedSenses(word).senses;
}

}  // namespace tavrin::host
