// did_you_mean.h - the suggestion after an unknown command or option: the
// known name nearest to what was typed, when it is near enough to be a
// slip of the keyboard ("simm", "neighbours", "--explian").
#ifndef TAVRIN_TOOLS_CORE_DID_YOU_MEAN_H_
#define TAVRIN_TOOLS_CORE_DID_YOU_MEAN_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::tools {

// Edits (insert, delete, replace one byte, swap two neighbours) between
// two words.
std::size_t EditDistance(std::string_view a, std::string_view b);

// "; did you mean 'NAME'?" for the known name nearest to `typed` (the first
// of equals), or empty when none is within a third of the longer word's
// length (at least one edit), or when `typed` is itself known.
std::string DidYouMean(std::string_view typed,
                       const std::vector<std::string_view>& known);

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_CORE_DID_YOU_MEAN_H_
