/*
 * Lower-cases UTF-8 text one code point at a time. Both public functions check the whole text
 * first, handle ASCII bytes directly, and send other characters through DecodeUtf8 and LowerOf;
 * FoldCase then re-encodes the result. Sharing LowerOf keeps the two answers in agreement, so a
 * new mapping belongs there.
 */
#include "case_fold.h"

#include "utf8.h"

namespace tavrin::kb {
namespace {

char32_t LowerOf(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  // Latin-1: À..Þ except the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // Latin Extended-A: pairs upper/lower, even/odd with a shift in the
  // middle (Ĳ..Ň and Ŷ..Ž run odd/even); ı, ĸ, ŉ and ſ have no partner.
  if (c >= 0x100 && c <= 0x137) return c | 1;
  // Capitals are odd here: U+0139 becomes U+013A. Using c | 1 would miss them and turn small
  // U+013A into U+013B, another letter.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  // Greek capitals (no capital at U+03A2) and the accented ones.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  // The offset gives U+038E to U+03CD and U+038F to U+03CE.
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  // Cyrillic.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x460 && c <= 0x481) return c | 1;
  if (c >= 0x48A && c <= 0x4BF) return c | 1;
  if (c >= 0x4D0 && c <= 0x52F) return c | 1;
  // Armenian.
  if (c >= 0x531 && c <= 0x556) return c + 0x30;
  // Full-width Latin capitals.
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

// U+0436, for example, takes the two-byte branch and gives 0xD0 0xB6.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string FoldCase(std::string_view text) {
  if (FindInvalidUtf8(text) < text.size()) return std::string(text);
  std::string folded;
  // Each mapping in LowerOf keeps the encoded length, so this reservation fits the whole result.
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      folded += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 0x20
                                                             : byte);
      ++i;
      continue;
    }
    // DecodeUtf8 moves i past the character, so this path has no increment of its own.
    AppendUtf8(LowerOf(DecodeUtf8(text, &i)), &folded);
  }
  return folded;
}

bool FoldsToItself(std::string_view text) {
  // Malformed text counts as folded because FoldCase returns it unchanged.
  if (FindInvalidUtf8(text) < text.size()) return true;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte >= 'A' && byte <= 'Z') return false;
      ++i;
      continue;
    }
    const char32_t c = DecodeUtf8(text, &i);
    if (LowerOf(c) != c) return false;
  }
  return true;
}

}  // namespace tavrin::kb
