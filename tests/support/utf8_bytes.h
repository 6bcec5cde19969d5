// The UTF-8 bytes of one code point, for tests that build words character
// by character at the edges of a range (written out here rather than taken
// from the code under test).
#ifndef TAVRIN_TESTS_SUPPORT_UTF8_BYTES_H_
#define TAVRIN_TESTS_SUPPORT_UTF8_BYTES_H_

#include <string>

namespace tavrin::testing {

inline std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace tavrin::testing

#endif  // TAVRIN_TESTS_SUPPORT_UTF8_BYTES_H_
