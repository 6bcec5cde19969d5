/*
 * Reads a WordNet dictionary directory into a Database, stopping with a "file:line" message at the
 * first thing that does not fit. ReadDatabase drives it: for each part of speech it parses the
 * data file, the index file and an optional exception list, then one file of sense counts, and
 * last it runs CrossCheck over the whole. The parsers share one path: ForEachLine drops the
 * licence lines, Tokens splits the rest, and a failed Status travels straight back up. Data lines
 * must state their own byte offset, which leaves the synsets sorted by offset, as FindSynset's
 * binary search needs.
 */
#include "wordnet_database.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace tavrin::tools::wordnet {
namespace {

std::string Quoted(std::string_view token) {
  return "'" + std::string(token) + "'";
}

// "file:line: what, expected what".
Status LineError(std::string_view file, std::size_t line,
                 const std::string& what, std::string_view expected) {
  std::ostringstream out;
  out << file << ':' << line << ": " << what << ", expected " << expected;
  return Status::Error(out.str());
}

// Offsets as the files write them: 8 digits, zero-filled.
std::string OffsetText(std::uint32_t offset) {
  std::string text = std::to_string(offset);
  // 1740 has 4 digits and gets 4 zeros: "00001740". The size is tested first because 8 - size is
  // unsigned and would wrap to a huge count for a number of 9 or 10 digits.
  return std::string(text.size() < 8 ? 8 - text.size() : 0, '0') + text;
}

bool IsDecimal(std::string_view s) {
  // all_of is true for an empty range, so without the first test an empty token would pass as the
  // number 0.
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
}

// Returns -1 for anything but a hexadecimal digit of either case. HexNumber casts the result to
// unsigned, so its argument must have passed IsHex first.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsHex(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char c) { return HexValue(c) >= 0; });
}

// Callers have checked the digits; the widths used here (at most 8 decimal
// or 4 hexadecimal digits) cannot overflow.
std::uint32_t DecimalValue(std::string_view s) {
  // Leading zeros carry no meaning: "00000042" gives 42, not an octal value. The 9 digits allowed
  // for tag counts fit as well, as 999999999 is below 4294967295.
  std::uint32_t v = 0;
  for (char c : s) v = v * 10 + static_cast<std::uint32_t>(c - '0');
  return v;
}

std::uint32_t HexNumber(std::string_view s) {
  std::uint32_t v = 0;
  for (char c : s) v = v * 16 + static_cast<std::uint32_t>(HexValue(c));
  return v;
}

// Splits one line into space-separated tokens on demand. The gloss after the
// '|' token is never tokenised: Rest() hands it out whole.
class Tokens {
 public:
  // Keeps only a view, and the tokens handed out are views into the same text, so that text must
  // outlive both.
  explicit Tokens(std::string_view line) : line_(line) {}
  // Gives what follows the last token taken, without the blanks at either end, and does not move
  // on. The result is empty when nothing is left.
  std::string_view Rest() {
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
    std::string_view rest = line_.substr(pos_);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    return rest;
  }
  // A run of spaces separates like a single one, and no token is ever empty. At the end of the
  // line it returns false and leaves *token as it was.
  bool Next(std::string_view* token) {
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
    if (pos_ >= line_.size()) return false;
    std::size_t end = line_.find(' ', pos_);
    // The last token has no space after it and runs to the end of the line.
    if (end == std::string_view::npos) end = line_.size();
    *token = line_.substr(pos_, end - pos_);
    pos_ = end;
    return true;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

// Calls `visit(line_text, line_number, byte_offset)` for every line that is
// not a licence line; stops at the first failure.
template <typename Visit>
Status ForEachLine(std::string_view text, Visit visit) {
  // substr(0, 2) of a shorter line just gives that shorter text, so an empty line does not count
  // as a licence line and goes to `visit`.
  LineIterator lines(text);
  TextLine line;
  while (lines.Next(&line)) {
    // Licence lines begin with two spaces; no data or index line does.
    if (line.text.substr(0, 2) != "  ") {
      Status status = visit(line.text, line.number, line.offset);
      // What earlier lines added to the caller's output stays there, so that output is complete
      // only when the final status is ok.
      if (!status.ok) return status;
    }
  }
  return Status::Ok();
}

// 's', an adjective satellite, becomes kAdj like 'a'; a caller that needs the difference must look
// at the character itself, as CheckType does. *pos is not set when the result is false.
bool PosFromChar(char c, Pos* pos) {
  switch (c) {
    case 'n':
      *pos = Pos::kNoun;
      return true;
    case 'v':
      *pos = Pos::kVerb;
      return true;
    case 'a':
    case 's':
      *pos = Pos::kAdj;
      return true;
    case 'r':
      *pos = Pos::kAdv;
      return true;
    default:
      return false;
  }
}

char PosChar(Pos pos) {
  // Indexed by the value of Pos, so the order here must follow the enum, as it must in the tables
  // of CheckType and PosFileSuffix.
  static constexpr char kChars[] = {'n', 'v', 'a', 'r'};
  return kChars[static_cast<int>(pos)];
}

// Words in data.adj may carry a syntactic marker such as "(p)" or "(ip)";
// it is not part of the word.
std::string StripAdjectiveMarker(std::string_view word) {
  // "galore(ip)" has 10 characters with '(' at 6, so `inside` is the 10 - 6 - 2 = 2 characters
  // "ip" and "galore" is returned. Only lower-case letters count as a marker: "x(2)" and "x()"
  // stay whole. A word that is nothing but "(p)" stays too, because `open` must be above 0.
  if (word.size() > 2 && word.back() == ')') {
    std::size_t open = word.rfind('(');
    if (open != std::string_view::npos && open > 0) {
      std::string_view inside = word.substr(open + 1, word.size() - open - 2);
      if (!inside.empty() &&
          std::all_of(inside.begin(), inside.end(),
                      [](char c) { return c >= 'a' && c <= 'z'; })) {
        return std::string(word.substr(0, open));
      }
    }
  }
  return std::string(word);
}

// Parses one data line from left to right, with one object per line so that each failure can name
// its file and line. The file name is held as a view and must outlive the parser.
class DataLineParser {
 public:
  DataLineParser(Pos pos, std::string_view file, std::size_t line)
      : pos_(pos), file_(file), line_(line) {}

  // The line "00000042 03 n 01 dog 0 000 | an animal" at byte 42 gives lex_file 3, one word "dog"
  // (its lex_id 0 is dropped), no pointers and the gloss "an animal". `out` is filled along the
  // way, so after a failure it holds a partial synset.
  Status Parse(std::string_view text, std::size_t byte_offset, Synset* out) {
    Tokens tokens(text);
    std::string_view tok;
    out->pos = pos_;
    out->line = line_;

    if (!Take(&tokens, &tok, "a synset offset")) return error_;
    if (tok.size() != 8 || !IsDecimal(tok)) {
      return Fail("synset offset " + Quoted(tok) + " is malformed",
                  "8 decimal digits");
    }
    out->offset = DecimalValue(tok);
    // Pointers and index lines name synsets by this number. Holding it to the line's real position
    // also makes the offsets rise strictly through the file, so the list needs no sorting before
    // FindSynset searches it.
    if (out->offset != byte_offset) {
      return Fail("synset offset " + Quoted(tok) +
                      " differs from the line's byte offset " +
                      std::to_string(byte_offset),
                  "the offset of the line in the file (is the file cut or "
                  "edited?)");
    }

    if (!Take(&tokens, &tok, "a lexicographer file number")) return error_;
    if (tok.size() != 2 || !IsDecimal(tok)) {
      return Fail("lexicographer file number " + Quoted(tok) + " is malformed",
                  "2 decimal digits");
    }
    out->lex_file = static_cast<int>(DecimalValue(tok));

    if (!Take(&tokens, &tok, "a synset type")) return error_;
    Status type = CheckType(tok, out);
    if (!type.ok) return type;

    if (!Take(&tokens, &tok, "a word count")) return error_;
    // The word count is hexadecimal, unlike the pointer count further on: "10" means 16 words
    // here. Reading it as decimal would take later words for the pointer count.
    if (tok.size() != 2 || !IsHex(tok) || HexNumber(tok) == 0) {
      return Fail("word count " + Quoted(tok) + " is malformed",
                  "2 hexadecimal digits, at least 01");
    }
    const std::uint32_t word_count = HexNumber(tok);
    for (std::uint32_t i = 0; i < word_count; ++i) {
      if (!Take(&tokens, &tok, "a word")) return error_;
      out->words.push_back(pos_ == Pos::kAdj ? StripAdjectiveMarker(tok)
                                             : std::string(tok));
      if (out->words.back().empty()) {
        return Fail("word " + Quoted(tok) + " is empty without its marker",
                    "a word");
      }
      // The lex_id is not kept, but it must be taken off the line, or the next round would read it
      // as a word.
      if (!Take(&tokens, &tok, "a lex_id after the word")) return error_;
      if (tok.size() != 1 || !IsHex(tok)) {
        return Fail("lex_id " + Quoted(tok) + " is malformed",
                    "one hexadecimal digit");
      }
    }

    if (!Take(&tokens, &tok, "a pointer count")) return error_;
    if (tok.size() != 3 || !IsDecimal(tok)) {
      return Fail("pointer count " + Quoted(tok) + " is malformed",
                  "3 decimal digits");
    }
    const std::uint32_t pointer_count = DecimalValue(tok);
    // Three decimal digits limit this to 999 pointers, so a wrong count cannot ask for much
    // memory.
    out->pointers.reserve(pointer_count);
    for (std::uint32_t i = 0; i < pointer_count; ++i) {
      Status status = ParsePointer(&tokens, word_count, out);
      if (!status.ok) return status;
    }

    if (!Take(&tokens, &tok, "'|' and the gloss")) return error_;
    // In a verb line the token already taken may be the frame count instead of '|'. It is passed
    // on, since Tokens cannot step back, and the '|' is fetched afterwards. A verb without frames
    // goes straight on, and for other parts of speech a number here is an error.
    if (tok != "|" && pos_ == Pos::kVerb) {
      Status status = SkipVerbFrames(&tokens, tok, word_count);
      if (!status.ok) return status;
      if (!Take(&tokens, &tok, "'|' and the gloss")) return error_;
    }
    if (tok != "|") {
      return Fail("found " + Quoted(tok) + " after " +
                      std::to_string(pointer_count) + " pointers",
                  "'|' and the gloss (is the pointer count right?)");
    }
    // The '|' has been taken, so the rest is the gloss, spaces and any further '|' included. A '|'
    // with nothing after it gives an empty gloss, not an error.
    out->gloss = std::string(tokens.Rest());
    return Status::Ok();
  }

 private:
  // Returns a bool so that several calls can be chained in one condition. The failure itself waits
  // in error_, which callers return at once when this gives false.
  bool Take(Tokens* tokens, std::string_view* tok, std::string_view what) {
    if (tokens->Next(tok)) return true;
    error_ = Fail("line ends early", what);
    return false;
  }

  Status Fail(const std::string& what, std::string_view expected) {
    return LineError(file_, line_, what, expected);
  }

  Status CheckType(std::string_view tok, Synset* out) {
    static constexpr std::string_view kExpected[] = {"'n'", "'v'", "'a' or 's'",
                                                     "'r'"};
    const std::string_view expected = kExpected[static_cast<int>(pos_)];
    Pos pos;
    // The order matters: the size test makes tok[0] valid, and `pos` is read only after
    // PosFromChar has set it.
    if (tok.size() != 1 || !PosFromChar(tok[0], &pos) || pos != pos_) {
      return Fail("synset type " + Quoted(tok) + " does not belong here",
                  expected);
    }
    // The only place where 's' is told from 'a'; out->pos is kAdj for both.
    out->satellite = tok[0] == 's';
    return Status::Ok();
  }

  // "@ 00000042 n 0102" links word 1 of this synset to word 2 of synset 42, while "0000" links the
  // two synsets as wholes. The source word is checked here against this line's words; the target
  // word has to wait for CrossCheck, as the target may not have been read yet.
  Status ParsePointer(Tokens* tokens, std::uint32_t word_count, Synset* out) {
    std::string_view symbol, offset, pos, words;
    if (!Take(tokens, &symbol, "a pointer symbol")) return error_;
    // With a pointer count that is too high, the next token is the '|' or a verb's frame count.
    // Catching both here lets the message point at the count instead of at a malformed offset.
    if (symbol == "|" || IsDecimal(symbol)) {
      return Fail("found " + Quoted(symbol) + " where a pointer begins",
                  "a pointer symbol (is the pointer count right?)");
    }
    if (!Take(tokens, &offset, "the pointer's synset offset") ||
        !Take(tokens, &pos, "the pointer's part of speech") ||
        !Take(tokens, &words, "the pointer's source/target field")) {
      return error_;
    }
    Pointer ptr;
    ptr.symbol = std::string(symbol);
    if (offset.size() != 8 || !IsDecimal(offset)) {
      return Fail("pointer offset " + Quoted(offset) + " is malformed",
                  "8 decimal digits");
    }
    ptr.target_offset = DecimalValue(offset);
    if (pos.size() != 1 || !PosFromChar(pos[0], &ptr.target_pos)) {
      return Fail("pointer part of speech " + Quoted(pos) + " is unknown",
                  "one of n, v, a, s, r");
    }
    if (words.size() != 4 || !IsHex(words)) {
      return Fail("pointer source/target " + Quoted(words) + " is malformed",
                  "4 hexadecimal digits");
    }
    // Two hexadecimal digits reach at most 255, so the casts to 8 bits lose nothing.
    ptr.source_word = static_cast<std::uint8_t>(HexNumber(words.substr(0, 2)));
    ptr.target_word = static_cast<std::uint8_t>(HexNumber(words.substr(2, 2)));
    // Word numbers start at 1, so the number of words is itself valid, and 0 names no single word.
    if (ptr.source_word > word_count) {
      return Fail("pointer source word " + std::to_string(ptr.source_word) +
                      " is beyond the synset's " + std::to_string(word_count) +
                      " words",
                  "a word number of this synset");
    }
    // Either both ends name a word or neither does: "0000" and "0102" pass, "0100" is refused.
    if ((ptr.source_word == 0) != (ptr.target_word == 0)) {
      return Fail("pointer source/target " + Quoted(words) +
                      " has only one word number",
                  "0000 or two non-zero word numbers");
    }
    out->pointers.push_back(std::move(ptr));
    return Status::Ok();
  }

  // "f_cnt + f_num w_num [+ f_num w_num...]": checked and dropped.
  Status SkipVerbFrames(Tokens* tokens, std::string_view count,
                        std::uint32_t word_count) {
    // Parse has already taken the count. "01 + 02 00" holds one frame, number 2, with word number
    // 00. The counts and frame numbers are decimal, but the word number is hexadecimal like the
    // word count.
    if (count.size() != 2 || !IsDecimal(count)) {
      return Fail("frame count " + Quoted(count) + " is malformed",
                  "2 decimal digits or '|'");
    }
    const std::uint32_t frames = DecimalValue(count);
    for (std::uint32_t i = 0; i < frames; ++i) {
      std::string_view plus, number, word;
      if (!Take(tokens, &plus, "'+' before a frame") ||
          !Take(tokens, &number, "a frame number") ||
          !Take(tokens, &word, "a frame's word number")) {
        return error_;
      }
      if (plus != "+") {
        return Fail("found " + Quoted(plus) + " before a frame", "'+'");
      }
      if (number.size() != 2 || !IsDecimal(number)) {
        return Fail("frame number " + Quoted(number) + " is malformed",
                    "2 decimal digits");
      }
      if (word.size() != 2 || !IsHex(word) || HexNumber(word) > word_count) {
        return Fail("frame word number " + Quoted(word) + " is malformed",
                    "2 hexadecimal digits naming a word of the synset or 00");
      }
    }
    return Status::Ok();
  }

  // The part of speech of the file, which each line's type must agree with.
  Pos pos_;
  std::string_view file_;
  std::size_t line_;
  // Set by Take when the line ends early; it has no meaning at other times.
  Status error_;
};

}  // namespace

std::string_view PosFileSuffix(Pos pos) {
  static constexpr std::string_view kSuffix[] = {"noun", "verb", "adj", "adv"};
  return kSuffix[static_cast<int>(pos)];
}

// Lowers only A to Z and leaves other bytes and '_' alone, whatever the locale: "New_York" gives
// "new_york". CrossCheck compares index lemmas with this form, and sense-count lemmas are stored
// in it.
std::string NormalizedLemma(std::string_view word) {
  std::string lemma(word);
  for (char& c : lemma) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lemma;
}

// Appends to *synsets without clearing it, in file order.
Status ParseDataFile(std::string_view text, Pos pos, std::string_view file_name,
                     std::vector<Synset>* synsets) {
  return ForEachLine(text, [&](std::string_view line, std::size_t number,
                               std::size_t byte_offset) {
    Synset synset;
    DataLineParser parser(pos, file_name, number);
    Status status = parser.Parse(line, byte_offset, &synset);
    // A synset goes in only when its whole line has parsed, so no partial one gets into the list.
    if (status.ok) synsets->push_back(std::move(synset));
    return status;
  });
}

// "dog n 2 1 @ 2 1 00000042 00000107" has 2 synsets and 1 pointer symbol; "@" and the sense count
// 2 are skipped, tagged_senses becomes 1, and offsets becomes {42, 107}. The offsets keep the
// line's order, since senses are numbered by it.
Status ParseIndexFile(std::string_view text, Pos pos,
                      std::string_view file_name,
                      std::vector<IndexLine>* lines) {
  return ForEachLine(
      text,
      [&](std::string_view line, std::size_t number, std::size_t) -> Status {
        auto fail = [&](const std::string& what, std::string_view expected) {
          return LineError(file_name, number, what, expected);
        };
        Tokens tokens(line);
        std::string_view tok;
        IndexLine out;
        out.line = number;
        if (!tokens.Next(&tok)) return fail("empty line", "a lemma line");
        out.lemma = std::string(tok);
        Pos line_pos;
        if (!tokens.Next(&tok))
          return fail("line ends early", "a part of speech");
        if (tok.size() != 1 || !PosFromChar(tok[0], &line_pos) ||
            line_pos != pos) {
          return fail("part of speech " + Quoted(tok) + " does not belong here",
                      std::string("'") + PosChar(pos) + "'");
        }
        std::uint32_t numbers[2];  // synset_cnt, p_cnt
        static constexpr std::string_view kNumberNames[] = {"a synset count",
                                                            "a pointer count"};
        for (int i = 0; i < 2; ++i) {
          if (!tokens.Next(&tok))
            return fail("line ends early", kNumberNames[i]);
          // Six digits at most keep the value far from overflowing and the loops over it bounded.
          if (!IsDecimal(tok) || tok.size() > 6) {
            return fail("found " + Quoted(tok), kNumberNames[i]);
          }
          numbers[i] = DecimalValue(tok);
        }
        if (numbers[0] == 0) return fail("synset count 0", "at least 1 synset");
        // The symbols are dropped unchecked; a wrong count shows up at the numbers that follow.
        for (std::uint32_t i = 0; i < numbers[1]; ++i) {
          if (!tokens.Next(&tok))
            return fail("line ends early", "a pointer symbol");
        }
        for (std::string_view name :
             {"a sense count", "a tagged sense count"}) {
          if (!tokens.Next(&tok)) return fail("line ends early", name);
          // If the pointer count is too low, a symbol turns up here and is not decimal. If it is
          // too high, the counts are eaten as symbols: with 2 instead of 1 in "dog n 2 1 @ 2 1
          // 00000042 00000107", the 8-digit offset arrives as the tagged count and breaks the
          // limit of 6.
          if (!IsDecimal(tok) || tok.size() > 6) {
            return fail(
                "found " + Quoted(tok) + " (is the pointer count right?)",
                name);
          }
        }
        // The last count read: how many of the senses, from sense 1 on, are
        // tagged in the concordance texts.
        out.tagged_senses = DecimalValue(tok);
        for (std::uint32_t i = 0; i < numbers[0]; ++i) {
          if (!tokens.Next(&tok)) {
            return fail("line ends after " + std::to_string(i) + " of " +
                            std::to_string(numbers[0]) + " synset offsets",
                        "as many offsets as the synset count (are the counts "
                        "right?)");
          }
          if (tok.size() != 8 || !IsDecimal(tok)) {
            return fail("synset offset " + Quoted(tok) + " is malformed",
                        "8 decimal digits");
          }
          out.offsets.push_back(DecimalValue(tok));
        }
        // A synset count that is too low would otherwise drop the last senses without a word.
        if (tokens.Next(&tok)) {
          return fail("extra field " + Quoted(tok) + " after " +
                          std::to_string(numbers[0]) + " synset offsets",
                      "the end of the line");
        }
        lines->push_back(std::move(out));
        return Status::Ok();
      });
}

// Reads only the block at the head of the text and stops at the first line that does not begin
// with two spaces.
std::vector<std::string> LicenceLines(std::string_view text) {
  std::vector<std::string> lines;
  LineIterator it(text);
  TextLine licence;
  while (it.Next(&licence) && licence.text.substr(0, 2) == "  ") {
    std::string_view line = licence.text.substr(2);
    // "  12 text  ": drop the line number and trailing blanks.
    std::size_t number_end = line.find(' ');
    // A line with nothing but its number has no space left and becomes an empty string, so blank
    // lines keep their place. Only one space after the number is dropped, so deeper indentation
    // survives.
    line = number_end == std::string_view::npos ? std::string_view()
                                                : line.substr(number_end + 1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
  }
  return lines;
}

// Returns the synset's index in its list, or -1 if no line starts at that offset. The list must be
// sorted by offset. With offsets 42 and 107, asking for 107 gives 1, while asking for 100 also
// lands on 107, which differs, and gives -1.
std::ptrdiff_t FindSynset(const Database& db, Pos pos, std::uint32_t offset) {
  const std::vector<Synset>& list = db.synsets[static_cast<int>(pos)];
  auto it = std::lower_bound(
      list.begin(), list.end(), offset,
      [](const Synset& s, std::uint32_t value) { return s.offset < value; });
  if (it == list.end() || it->offset != offset) return -1;
  return it - list.begin();
}

// Checks three things: each pointer reaches an existing synset and word, each index line names
// synsets that hold its lemma, and each word of a synset is listed in the index. Pointers cross
// between parts of speech, so all of them must be loaded before this runs.
Status CrossCheck(const Database& db) {
  for (std::size_t p = 0; p < kPosCount; ++p) {
    const std::string& data_file = db.data_files[p];
    for (const Synset& synset : db.synsets[p]) {
      for (const Pointer& ptr : synset.pointers) {
        std::ptrdiff_t target =
            FindSynset(db, ptr.target_pos, ptr.target_offset);
        const int tp = static_cast<int>(ptr.target_pos);
        if (target < 0) {
          return LineError(data_file, synset.line,
                           "pointer " + Quoted(ptr.symbol) + " names synset " +
                               OffsetText(ptr.target_offset) + ", which " +
                               db.data_files[tp] + " does not hold",
                           "the offset of a synset line");
        }
        const Synset& to = db.synsets[tp][static_cast<std::size_t>(target)];
        // 0 passes as the whole synset, and so does the last word, since the numbers start at 1.
        if (ptr.target_word > to.words.size()) {
          return LineError(data_file, synset.line,
                           "pointer " + Quoted(ptr.symbol) + " names word " +
                               std::to_string(ptr.target_word) +
                               " of a synset with " +
                               std::to_string(to.words.size()) + " words",
                           "a word number of the target synset");
        }
      }
    }
  }

  for (std::size_t p = 0; p < kPosCount; ++p) {
    const Pos pos = static_cast<Pos>(p);
    // The keys are views of the lemmas in db.index, so the index must not change while this map is
    // in use.
    std::unordered_map<std::string_view, const IndexLine*> by_lemma;
    by_lemma.reserve(db.index[p].size());
    for (const IndexLine& line : db.index[p]) {
      // emplace keeps the first line of a repeated lemma. Without this refusal the check of the
      // data file below would look into that line alone and miss senses listed in the other.
      if (!by_lemma.emplace(line.lemma, &line).second) {
        return LineError(db.index_files[p], line.line,
                         "lemma " + Quoted(line.lemma) + " is listed twice",
                         "one line per lemma");
      }
      for (std::uint32_t offset : line.offsets) {
        std::ptrdiff_t at = FindSynset(db, pos, offset);
        if (at < 0) {
          return LineError(db.index_files[p], line.line,
                           "synset " + OffsetText(offset) + " of " +
                               Quoted(line.lemma) + " is not in " +
                               db.data_files[p],
                           "the offset of a synset line");
        }
        const Synset& s = db.synsets[p][static_cast<std::size_t>(at)];
        // Only the synset's words are lowered, so an index lemma written with a capital matches
        // none of them and is reported.
        bool holds = std::any_of(s.words.begin(), s.words.end(),
                                 [&](const std::string& w) {
                                   return NormalizedLemma(w) == line.lemma;
                                 });
        if (!holds) {
          return LineError(db.index_files[p], line.line,
                           "synset " + OffsetText(offset) + " does not hold " +
                               Quoted(line.lemma),
                           "a synset whose words include the lemma");
        }
      }
    }
    // The other direction: the loop above cannot notice a word that the index leaves out.
    for (const Synset& s : db.synsets[p]) {
      for (const std::string& word : s.words) {
        const std::string lemma = NormalizedLemma(word);
        auto it = by_lemma.find(lemma);
        bool listed =
            it != by_lemma.end() &&
            std::find(it->second->offsets.begin(), it->second->offsets.end(),
                      s.offset) != it->second->offsets.end();
        if (!listed) {
          return LineError(
              db.data_files[p], s.line,
              "word " + Quoted(word) +
                  " has no sense for this "
                  "synset in " +
                  db.index_files[p],
              "an index line for " + Quoted(lemma) + " that lists this synset");
        }
      }
    }
  }
  return Status::Ok();
}

// Writes one entry for each base form: "axes ax axis" gives {axes, ax} and {axes, axis}, in the
// order of the line.
Status ParseExceptionFile(std::string_view text, std::string_view file_name,
                          std::vector<ExceptionForm>* forms) {
  return ForEachLine(
      text,
      [&](std::string_view line, std::size_t number, std::size_t) -> Status {
        Tokens tokens(line);
        std::string_view inflected, base;
        if (!tokens.Next(&inflected)) {
          return LineError(file_name, number, "empty line",
                           "an inflected form and its base forms");
        }
        if (!tokens.Next(&base)) {
          return LineError(file_name, number,
                           "'" + std::string(inflected) + "' has no base form",
                           "an inflected form followed by its base forms");
        }
        // The first base was read by the check above, so the body has to run once before the next
        // one is asked for.
        do {
          forms->push_back({std::string(inflected), std::string(base)});
        } while (tokens.Next(&base));
        return Status::Ok();
      });
}

// "dog%1:05:00:: 1 42" gives the noun "dog", sense 1, count 42; the index layout has a synset
// offset after the key, which is read over. Entries are appended, and a count of 0 is kept only in
// the count-list layout.
Status ParseSenseCountFile(std::string_view text, std::string_view file_name,
                           std::vector<SenseCount>* counts,
                           SenseCountLayout layout) {
  const bool index = layout == SenseCountLayout::kIndexSense;
  return ForEachLine(
      text,
      [&](std::string_view line, std::size_t number, std::size_t) -> Status {
        Tokens tokens(line);
        std::string_view key, offset, sense, count, extra;
        // The offset is asked for only in the index layout, and the last Next must fail, so both a
        // missing and a surplus field end up here.
        if (!tokens.Next(&key) || (index && !tokens.Next(&offset)) ||
            !tokens.Next(&sense) || !tokens.Next(&count) ||
            tokens.Next(&extra)) {
          return LineError(file_name, number, "line " + Quoted(line),
                           index ? "a sense key, a synset offset, a sense "
                                   "number and a tag count"
                                 : "a sense key, a sense number and a tag "
                                   "count");
        }
        const std::size_t percent = key.find('%');
        SenseCount entry;
        // The tests run in this order so that key[percent + 1] is read only when it exists;
        // percent > 0 refuses an empty lemma.
        const bool typed = percent != std::string_view::npos && percent > 0 &&
                           percent + 1 < key.size() &&
                           key[percent + 1] >= '1' && key[percent + 1] <= '5';
        if (!typed) {
          return LineError(file_name, number,
                           "sense key " + Quoted(key),
                           "lemma%ss_type:... with ss_type 1 to 5");
        }
        // Type 5 is the adjective satellite and goes under kAdj, as 's' does in the data files.
        static constexpr Pos kTypes[] = {Pos::kNoun, Pos::kVerb, Pos::kAdj,
                                         Pos::kAdv, Pos::kAdj};
        entry.pos = kTypes[key[percent + 1] - '1'];
        // The widths are tested before DecimalValue runs, so neither number can overflow.
        if (!IsDecimal(sense) || !IsDecimal(count) || sense.size() > 6 ||
            count.size() > 9 || DecimalValue(sense) == 0) {
          return LineError(file_name, number,
                           "sense number " + Quoted(sense) + " and count " +
                               Quoted(count),
                           "a sense number from 1 and a count of at most 9 "
                           "digits");
        }
        entry.lemma = NormalizedLemma(key.substr(0, percent));
        entry.sense = DecimalValue(sense);
        entry.count = DecimalValue(count);
        // index.sense lists every sense; only the counted ones matter.
        if (entry.count != 0 || !index) counts->push_back(std::move(entry));
        return Status::Ok();
      });
}

namespace {

// "dict" becomes "dict/" and "dict/" stays as it is. An empty name stays empty, which makes the
// file names relative to the current directory instead of the root.
std::string DirectoryPrefix(const std::string& dir) {
  std::string base = dir;
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

}  // namespace

// Names the files ReadDatabase may read, without testing whether they exist; the optional ones and
// both sense-count files are included. ReadDatabase builds the same names itself, so a change to
// one has to be made in the other.
std::vector<std::string> DatabaseFiles(const std::string& dir) {
  const std::string base = DirectoryPrefix(dir);
  std::vector<std::string> files;
  for (std::size_t p = 0; p < kPosCount; ++p) {
    const std::string suffix(PosFileSuffix(static_cast<Pos>(p)));
    files.push_back(base + "data." + suffix);
    files.push_back(base + "index." + suffix);
    files.push_back(base + suffix + ".exc");
  }
  files.push_back(base + "cntlist.rev");
  files.push_back(base + "index.sense");
  return files;
}

// `db` should come in empty: the parsers append, and a second load would leave the synsets out of
// offset order. After a failure it holds whatever was read up to that point.
Status ReadDatabase(const std::string& dir, Database* db) {
  const std::string base = DirectoryPrefix(dir);
  for (std::size_t p = 0; p < kPosCount; ++p) {
    const Pos pos = static_cast<Pos>(p);
    const std::string suffix(PosFileSuffix(pos));
    db->data_files[p] = base + "data." + suffix;
    db->index_files[p] = base + "index." + suffix;
    std::string text;
    Status status = ReadWholeFile(db->data_files[p], &text);
    if (status.ok) {
      status = ParseDataFile(text, pos, db->data_files[p], &db->synsets[p]);
    }
    // Must come before the next read, which puts the index file into the same `text`.
    if (status.ok && pos == Pos::kNoun) db->licence = LicenceLines(text);
    if (status.ok) status = ReadWholeFile(db->index_files[p], &text);
    if (status.ok) {
      status = ParseIndexFile(text, pos, db->index_files[p], &db->index[p]);
    }
    if (!status.ok) return status;
    // A file of nothing but licence lines parses without error, so emptiness needs its own test.
    if (db->synsets[p].empty()) {
      return Status::Error(db->data_files[p] +
                           ": holds no synset, expected at least one synset "
                           "line");
    }
    // The exception lists are optional: some distributions of the database
    // leave them out, and then only the suffix rules reduce inflected forms.
    const std::string exc = base + suffix + ".exc";
    struct stat exc_info;
    // Only a file that stat does not find is passed over; one that is there but cannot be read or
    // parsed ends the import.
    if (::stat(exc.c_str(), &exc_info) == 0) {
      status = ReadWholeFile(exc, &text);
      if (status.ok) status = ParseExceptionFile(text, exc, &db->exceptions[p]);
      if (!status.ok) return status;
    }
  }
  // So are the sense counts: cntlist.rev, else index.sense (WordNet 3.1
  // has only the latter); without either no entry has a count of uses.
  for (const auto& [name, layout] :
       {std::pair<const char*, SenseCountLayout>{"cntlist.rev",
                                                 SenseCountLayout::kCountList},
        {"index.sense", SenseCountLayout::kIndexSense}}) {
    const std::string counts = base + name;
    struct stat counts_info;
    if (::stat(counts.c_str(), &counts_info) != 0) continue;
    std::string text;
    Status status = ReadWholeFile(counts, &text);
    if (status.ok) {
      status = ParseSenseCountFile(text, counts, &db->sense_counts, layout);
    }
    if (!status.ok) return status;
    // One source is enough: reading index.sense as well would enter the same senses a second time.
    break;
  }
  // Runs last, when the synsets and index lines of all parts of speech are in place. Exception
  // forms and sense counts are not part of this check.
  return CrossCheck(*db);
}

}  // namespace tavrin::tools::wordnet
