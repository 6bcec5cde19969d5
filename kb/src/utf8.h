// UTF-8 checks for knowledge-base text.
#ifndef TAVRIN_KB_SRC_UTF8_H_
#define TAVRIN_KB_SRC_UTF8_H_

#include <cstddef>
#include <string_view>

namespace tavrin::kb {

// Offset of the first byte of `text` that does not belong to well-formed
// UTF-8 (overlong forms, surrogates and code points above U+10FFFF are not
// well-formed), or text.size() when all of it is.
std::size_t FindInvalidUtf8(std::string_view text);

// Decodes the character at `*pos` of well-formed UTF-8 and moves `*pos`
// past it.
char32_t DecodeUtf8(std::string_view text, std::size_t* pos);

// Characters (not bytes) in `text`, which must be well-formed UTF-8 up to
// its end or up to a malformed byte (counted as one character).
std::size_t CountCharacters(std::string_view text);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_UTF8_H_
