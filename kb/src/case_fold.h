// Case folding of words for look-up. The library stays free of any one
// language's rules: this is the plain one-to-one lower-casing of the
// cased alphabets (Latin, Greek, Cyrillic, Armenian and the full-width
// Latin letters), which every language written in them shares.
#ifndef TAVRIN_KB_SRC_CASE_FOLD_H_
#define TAVRIN_KB_SRC_CASE_FOLD_H_

#include <string>
#include <string_view>

namespace tavrin::kb {

// The lower-case form of well-formed UTF-8 text; characters without a
// lower-case form stay as they are. Text that is not well-formed UTF-8 is
// returned unchanged.
std::string FoldCase(std::string_view text);
// Whether FoldCase(text) == text, without making the folded copy (so
// without allocating, as the threads of a load prefer).
bool FoldsToItself(std::string_view text);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_CASE_FOLD_H_
