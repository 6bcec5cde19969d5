/*
 * Cuts knowledge-base text into tokens on demand. Next and Peek share one token of look-ahead and
 * call Scan, which picks a branch by the class of the current byte and leaves quoted names to
 * ScanQuoted. Offset, line and parenthesis depth carry over from one scan to the next, and the
 * depth decides whether a line end is a token. Token text points into the source or into owned_,
 * so tokens must not outlive either. Malformed text gives an error token and leaves pos_ where
 * that token began, so a further scan meets the same error.
 */
#include "lexer.h"

#include <cstdio>
#include <cstring>

#include "utf8.h"

namespace tavrin::kb {
namespace {

// What each byte starts or continues; a table, since the lexer asks for
// every byte of the text. Bytes of bare names: anything but white space,
// control bytes and ( ) , : = # " & * @.
enum ByteClass : unsigned char {
  kNameByte,
  kBlank,
  kLineEnd,
  kComment,
  kPunctByte,
  kQuote,
  kControl,
};

struct ByteClasses {
  unsigned char of[256];
  constexpr ByteClasses() : of() {
    for (int c = 0; c < 256; ++c) {
      // Tab, line feed and carriage return are first classed as control bytes here and corrected
      // below, so this loop has to come first. Bytes from 0x80 up stay name bytes, which lets
      // UTF-8 names through whole.
      of[c] = c < 0x20 || c == 0x7F ? kControl : kNameByte;
    }
    of[static_cast<unsigned char>(' ')] = kBlank;
    of[static_cast<unsigned char>('\t')] = kBlank;
    of[static_cast<unsigned char>('\r')] = kBlank;
    of[static_cast<unsigned char>('\n')] = kLineEnd;
    of[static_cast<unsigned char>('#')] = kComment;
    of[static_cast<unsigned char>('"')] = kQuote;
    for (char c : {'(', ')', ',', ':', '=', '&', '*', '@'}) {
      of[static_cast<unsigned char>(c)] = kPunctByte;
    }
  }
};
constexpr ByteClasses kClass;

}  // namespace

bool IsBareNameByte(unsigned char c) { return kClass.of[c] == kNameByte; }

Lexer::Lexer(std::string_view text) : text_(text) {
  // A byte-order mark is no part of the first line.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = line_start_ = 3;
}

// `text` is the whole file, not the piece, so that offsets stay those of the file. The depth
// starts at 0, so `begin` must lie outside parentheses. With `begin` 0 the byte-order mark
// handling of the other constructor stands.
Lexer::Lexer(std::string_view text, std::size_t begin, std::uint32_t line)
    : Lexer(text) {
  if (begin == 0) return;
  pos_ = line_start_ = begin;
  line_ = line;
}

std::size_t Lexer::ColumnOf(const Position& position) const {
  return CountCharacters(text_.substr(position.line_start,
                                      position.offset - position.line_start)) +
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
  // Cursors in locals: the loops below read chars, which may alias members,
  // so member cursors would be stored back on every byte.
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  const char* p = begin + pos_;
  Token t;
  while (true) {
    if (p == end) {
      pos_ = p - begin;
      t.kind = TokenKind::kEnd;
      t.position = At(pos_);
      return t;
    }
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (kClass.of[c]) {
      case kBlank:
        ++p;
        continue;
      case kComment: {
        const void* eol = std::memchr(p, '\n', end - p);
        // Stops on the line feed, not after it, so that the line is still counted and can still
        // give a newline token.
        p = eol ? static_cast<const char*>(eol) : end;
        continue;
      }
      case kLineEnd:
        // Taken before the line counter moves, so the newline token belongs to the line it ends.
        t.position = At(p - begin);
        ++p;
        ++line_;
        line_start_ = p - begin;
        if (depth_ > 0) continue;
        pos_ = p - begin;
        t.kind = TokenKind::kNewline;
        return t;
      case kPunctByte:
        if (c == '(') ++depth_;
        if (c == ')') --depth_;
        t.position = At(p - begin);
        pos_ = p + 1 - begin;
        t.kind = TokenKind::kPunct;
        t.punct = static_cast<char>(c);
        t.text = std::string_view(p, 1);
        return t;
      case kQuote:
        // ScanQuoted starts from pos_, so the local cursor has to be stored first.
        pos_ = p - begin;
        return ScanQuoted(At(pos_));
      case kControl: {
        pos_ = p - begin;
        char message[64];
        std::snprintf(message, sizeof message,
                      "unexpected control character 0x%02X", c);
        return Error(At(pos_), message);
      }
      default: {
        // A quote or punctuation byte ends a bare name without a blank between: ab"c" gives two
        // names.
        const char* q = p + 1;
        while (q < end &&
               kClass.of[static_cast<unsigned char>(*q)] == kNameByte) {
          ++q;
        }
        t.position = At(p - begin);
        pos_ = q - begin;
        t.kind = TokenKind::kName;
        t.text = std::string_view(p, q - p);
        return t;
      }
    }
  }
}

Token Lexer::ScanQuoted(const Position& start) {
  const std::size_t n = text_.size();
  std::size_t i = pos_ + 1;
  const std::size_t body = i;
  bool escaped = false;
  while (i < n && text_[i] != '"') {
    const unsigned char c = static_cast<unsigned char>(text_[i]);
    if (c == '\n' || c < 0x20 || c == 0x7F) {
      if (c == '\n')
        return Error(start,
                     "unterminated quoted name, expected '\"' before the end "
                     "of the line");
      const Position at = At(i);
      char message[64];
      std::snprintf(message, sizeof message,
                    "unexpected control character 0x%02X in a quoted name", c);
      return Error(at, message);
    }
    if (c == '\\') {
      // A backslash as the last byte of the text is refused here too, before the byte after it is
      // read.
      if (i + 1 >= n || (text_[i + 1] != '"' && text_[i + 1] != '\\')) {
        const Position at = At(i);
        return Error(
            at, "unknown escape in a quoted name, expected '\\\"' or '\\\\'");
      }
      escaped = true;
      // Steps over both bytes, so that an escaped quote does not end the name.
      i += 2;
      continue;
    }
    ++i;
  }
  if (i >= n) {
    return Error(
        start,
        "unterminated quoted name, expected '\"' before the end of the file");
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
      // Drops the backslash and keeps the byte after it: the four bytes a\"b become the three a"b.
      // The loop above has checked that each backslash has a partner before `i`.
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
