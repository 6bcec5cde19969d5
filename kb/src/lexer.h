// Tokens of knowledge-base text. The lexer works on the text in place: bare
// names are views into it, and only quoted names with escapes are copied.
#ifndef TAVRIN_KB_SRC_LEXER_H_
#define TAVRIN_KB_SRC_LEXER_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tavrin::kb {

// Where a token starts. The column is worked out only for messages. 32-bit
// offsets keep tokens small; the parser refuses texts of 4 GiB or more.
struct Position {
  std::uint32_t line = 1;
  std::uint32_t line_start = 0;  // offset of the line's first byte
  std::uint32_t offset = 0;      // offset of the token's first byte
};

enum class TokenKind {
  kName,     // bare or quoted name
  kPunct,    // one of ( ) , : = & * @
  kNewline,  // end of a line outside parentheses
  kEnd,      // end of the text
  kError,    // malformed text; `text` holds the message
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  char punct = 0;
  bool quoted = false;
  std::string_view text;
  Position position;
};

class Lexer {
 public:
  explicit Lexer(std::string_view text);
  // Reads `text` from offset `begin`, the start of line number `line` (a
  // piece of a file parsed on its own; positions stay those of the file).
  Lexer(std::string_view text, std::size_t begin, std::uint32_t line);

  // The next token. Line ends inside parentheses are white space, so a tree
  // may run over several lines.
  Token Next() {
    if (has_peeked_) {
      has_peeked_ = false;
      return peeked_;
    }
    return Scan();
  }
  const Token& Peek() {
    if (!has_peeked_) {
      peeked_ = Scan();
      has_peeked_ = true;
    }
    return peeked_;
  }

  std::string_view text() const { return text_; }

  // Goes on at `offset`, later on the current line, outside parentheses
  // (the caller knows there is no line end, quote or parenthesis between),
  // as if the tokens up to it had been read.
  void SkipTo(std::size_t offset) {
    has_peeked_ = false;
    pos_ = offset;
  }

  // 1-based column of `position`, counted in characters.
  std::size_t ColumnOf(const Position& position) const;

 private:
  Token Scan();
  Token ScanQuoted(const Position& start);
  Token Error(const Position& at, std::string message);
  Position At(std::size_t offset) const {
    return {line_, static_cast<std::uint32_t>(line_start_),
            static_cast<std::uint32_t>(offset)};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint32_t line_ = 1;
  std::size_t line_start_ = 0;
  int depth_ = 0;  // open parentheses
  bool has_peeked_ = false;
  Token peeked_;
  // Unescaped quoted names and error messages; a deque keeps the views that
  // tokens hold valid.
  std::deque<std::string> owned_;
};

// True for bytes that may stand in a bare name.
bool IsBareNameByte(unsigned char c);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_LEXER_H_
