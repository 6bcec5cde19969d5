/*
 * Validates, decodes and counts UTF-8 text held in string views. FindInvalidUtf8 does the strict
 * checking through SequenceLength, while DecodeUtf8 and CountCharacters look only at lead or
 * continuation bits and rely on text that has already passed.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace tavrin::kb {
namespace {

// Length of the well-formed sequence at text[i], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(text[k]);
  };
  const unsigned char c = byte(i);
  const std::size_t left = text.size() - i;
  const auto cont = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
  // C0 and C1 could only start overlong forms, so they fall through to 0, as do stray continuation
  // bytes.
  if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // The length test comes first so that cont never reads past the end of the text.
    if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
    if (c == 0xE0 && byte(i + 1) < 0xA0) return 0;   // overlong
    if (c == 0xED && byte(i + 1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    if (c == 0xF0 && byte(i + 1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && byte(i + 1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

std::size_t FindInvalidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // Knowledge-base text is mostly ASCII: skip it eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      // One set high bit means a non-ASCII byte somewhere in these eight; the code below then
      // steps up to it singly.
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) return i;
    i += length;
  }
  return n;
}

char32_t DecodeUtf8(std::string_view text, std::size_t* pos) {
  const unsigned char c = static_cast<unsigned char>(text[*pos]);
  std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  // Needs *pos inside the text; clipping keeps the loop below from reading beyond it.
  if (*pos + length > text.size()) length = text.size() - *pos;
  char32_t cp = length == 1   ? c
                : length == 2 ? (c & 0x1F)
                : length == 3 ? (c & 0x0F)
                              : (c & 0x07);
  // E4 B8 AD starts as 4, becomes 0x138, then 0x4E2D.
  for (std::size_t k = 1; k < length; ++k) {
    cp = cp << 6 | (static_cast<unsigned char>(text[*pos + k]) & 0x3F);
  }
  *pos += length;
  return cp;
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  for (char ch : text) {
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace tavrin::kb
