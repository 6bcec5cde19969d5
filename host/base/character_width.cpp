#include "character_width.h"

namespace tavrin {
namespace {

// The three bytes of U+3000 and of U+FF01..U+FF5E in UTF-8: EF BC 81..BF
// (U+FF01..U+FF3F) and EF BD 80..9E (U+FF40..U+FF5E).
constexpr unsigned char kEf = 0xEF;

// The ASCII character a wide form at text[i] stands for (0 when there is
// none there), and its length in *length.
char NarrowAt(std::string_view text, std::size_t i, std::size_t* length) {
  if (i + 3 > text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[i]);
  const auto b1 = static_cast<unsigned char>(text[i + 1]);
  const auto b2 = static_cast<unsigned char>(text[i + 2]);
  *length = 3;
  if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return ' ';
  if (b0 != kEf) return 0;
  if (b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) {
    return static_cast<char>(0x21 + (b2 - 0x81));
  }
  if (b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E) {
    return static_cast<char>(0x60 + (b2 - 0x80));
  }
  return 0;
}

}  // namespace

std::string FoldCharacterWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    const char narrow = NarrowAt(text, i, &length);
    if (narrow != 0) {
      out += narrow;
      i += length;
    } else {
      out += text[i++];
    }
  }
  return out;
}

bool HasWideForms(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t length = 0;
    if (NarrowAt(text, i, &length) != 0) return true;
  }
  return false;
}

}  // namespace tavrin
