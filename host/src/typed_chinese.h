// typed_chinese.h - typed CJK text as the knowledge base writes it: input
// methods type full-width letters, digits and punctuation ("５月") and the
// ideographic space, which the importers fold to ASCII.
#ifndef TAVRIN_HOST_SRC_TYPED_CHINESE_H_
#define TAVRIN_HOST_SRC_TYPED_CHINESE_H_

#include <string>
#include <string_view>

namespace tavrin::host {

// `typed` itself when it holds no full-width form or when the loaded
// knowledge base holds it as typed (blanks around it aside); else its
// width-folded form, kept in `*storage`.
std::string_view WidthFoldedTyping(std::string_view typed,
                                   std::string* storage);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SRC_TYPED_CHINESE_H_
