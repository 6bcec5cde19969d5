#include "lexer.h"

#include <cstdio>
#include <cstring>

#include "utf8.h"

namespace tavrin::kb {
namespace {

// Characters that end a bare name besides white space and control bytes.
constexpr std::string_view kDelimiters = "(),:=#\"&*@";

bool IsPunct(char c) {
  return c == '(' || c == ')' || c == ',' || c == ':' || c == '=' ||
         c == '&' || c == '*' || c == '@';
}

}  // namespace

bool IsBareNameByte(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return false;
  return kDelimiters.find(static_cast<char>(c)) == std::string_view::npos;
}

Lexer::Lexer(std::string_view text) : text_(text) {
  // A byte-order mark is no part of the first line.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = line_start_ = 3;
}

const Token& Lexer::Peek() {
  if (!has_peeked_) {
    peeked_ = Scan();
    has_peeked_ = true;
  }
  return peeked_;
}

Token Lexer::Next() {
  if (has_peeked_) {
    has_peeked_ = false;
    return peeked_;
  }
  return Scan();
}

std::size_t Lexer::ColumnOf(const Position& position) const {
  return CountCharacters(text_.substr(
             position.line_start, position.offset - position.line_start)) +
         1;
}

Token Lexer::Error(const Position& at, std::string message) {
  owned_.push_back(std::move(message));
  Token t;
  t.kind = TokenKind::kError;
  t.text = owned_.back();
  t.position = at;
  return t;
}

Token Lexer::Scan() {
  const std::size_t n = text_.size();
  while (pos_ < n) {
    const char c = text_[pos_];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
    } else if (c == '#') {
      const void* eol = std::memchr(text_.data() + pos_, '\n', n - pos_);
      pos_ = eol ? static_cast<const char*>(eol) - text_.data() : n;
    } else if (c == '\n') {
      Position at{line_, line_start_, pos_};
      ++pos_;
      ++line_;
      line_start_ = pos_;
      if (depth_ <= 0) {
        Token t;
        t.kind = TokenKind::kNewline;
        t.position = at;
        return t;
      }
    } else {
      break;
    }
  }
  Token t;
  t.position = Position{line_, line_start_, pos_};
  if (pos_ >= n) {
    t.kind = TokenKind::kEnd;
    return t;
  }
  const unsigned char c = static_cast<unsigned char>(text_[pos_]);
  if (IsPunct(static_cast<char>(c))) {
    if (c == '(') ++depth_;
    if (c == ')') --depth_;
    ++pos_;
    t.kind = TokenKind::kPunct;
    t.punct = static_cast<char>(c);
    t.text = text_.substr(pos_ - 1, 1);
    return t;
  }
  if (c == '"') return ScanQuoted(t.position);
  if (!IsBareNameByte(c)) {
    char message[64];
    std::snprintf(message, sizeof message,
                  "unexpected control character 0x%02X", c);
    return Error(t.position, message);
  }
  const std::size_t start = pos_;
  while (pos_ < n && IsBareNameByte(static_cast<unsigned char>(text_[pos_]))) {
    ++pos_;
  }
  t.kind = TokenKind::kName;
  t.text = text_.substr(start, pos_ - start);
  return t;
}

Token Lexer::ScanQuoted(const Position& start) {
  const std::size_t n = text_.size();
  std::size_t i = pos_ + 1;
  const std::size_t body = i;
  bool escaped = false;
  while (i < n && text_[i] != '"') {
    const unsigned char c = static_cast<unsigned char>(text_[i]);
    if (c == '\n' || c < 0x20 || c == 0x7F) {
      if (c == '\n') return Error(start, "unterminated quoted name, expected '\"' before the end of the line");
      Position at{line_, line_start_, i};
      char message[64];
      std::snprintf(message, sizeof message,
                    "unexpected control character 0x%02X in a quoted name", c);
      return Error(at, message);
    }
    if (c == '\\') {
      if (i + 1 >= n || (text_[i + 1] != '"' && text_[i + 1] != '\\')) {
        Position at{line_, line_start_, i};
        return Error(at, "unknown escape in a quoted name, expected '\\\"' or '\\\\'");
      }
      escaped = true;
      i += 2;
      continue;
    }
    ++i;
  }
  if (i >= n) {
    return Error(start, "unterminated quoted name, expected '\"' before the end of the file");
  }
  Token t;
  t.kind = TokenKind::kName;
  t.quoted = true;
  t.position = start;
  if (!escaped) {
    t.text = text_.substr(body, i - body);
  } else {
    std::string unescaped;
    unescaped.reserve(i - body);
    for (std::size_t k = body; k < i; ++k) {
      if (text_[k] == '\\') ++k;
      unescaped.push_back(text_[k]);
    }
    owned_.push_back(std::move(unescaped));
    t.text = owned_.back();
  }
  pos_ = i + 1;
  return t;
}

}  // namespace tavrin::kb
