// character_width.h - the width folding of typed and imported CJK text:
// full-width forms of the ASCII characters (U+FF01 to U+FF5E, as Chinese
// input methods type letters, digits and punctuation) become the ASCII
// characters, and the ideographic space U+3000 a plain space. Shared by the
// word layer, which folds typed words, and the importers, which fold the
// words they write, so that both sides agree.
#ifndef TAVRIN_HOST_BASE_CHARACTER_WIDTH_H_
#define TAVRIN_HOST_BASE_CHARACTER_WIDTH_H_

#include <string>
#include <string_view>

namespace tavrin {

// `text` with the characters above folded; every other byte (ill-formed
// UTF-8 included) is copied as it is.
std::string FoldCharacterWidth(std::string_view text);

// True when `text` holds a character FoldCharacterWidth changes.
bool HasWideForms(std::string_view text);

}  // namespace tavrin

#endif  // TAVRIN_HOST_BASE_CHARACTER_WIDTH_H_
