// Entry lines whose definitions are spelt byte for byte alike, found before
// a text is parsed in pieces. Large knowledge bases repeat a definition on
// every entry of a synonym group (and a bilingual one on each translation
// of it), so most entry lines repeat the text of one before them: a piece
// parses only the first of each and takes its tree for the others.
//
// A definition here is what follows the first '=' of a line that starts
// with "entry " up to the line's end, on lines without quotes or comments
// (whose '=' could stand inside a name, or whose text would not be the
// tree's). The parser still checks that its entry's '=' is the one found
// here and that the first tree ends at the line's end; anything else keeps
// the line out of the sharing.
#ifndef TAVRIN_KB_SRC_SAME_DEFINITIONS_H_
#define TAVRIN_KB_SRC_SAME_DEFINITIONS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tavrin::kb {

// Left uninitialised by its type, so that a table of them stays untouched
// until the threads that fill it write it.
struct DefinitionSpan {
  std::uint32_t equals;  // offset of the '=' before the definition
  std::uint32_t size;    // bytes from after the '=' to the line end
  std::uint32_t hash;
  // Index, among all spans of the text, of the first one spelt alike (its
  // own index when it is the first).
  std::uint32_t first;

  std::uint32_t line_end() const { return equals + 1 + size; }
};

class SameDefinitions {
 public:
  // Finds the definitions of the pieces [cuts[p], cuts[p + 1]) of `text`,
  // each cut at a line start, and which of them repeat an earlier one. The
  // work runs on several threads; what they need is allocated here first.
  void Find(std::string_view text, const std::vector<std::size_t>& cuts);

  // The definitions of piece `p` in file order, and the index of its first
  // among all of them.
  const DefinitionSpan* Of(std::size_t p) const {
    return spans_.get() + starts_[p];
  }
  std::size_t CountOf(std::size_t p) const {
    return starts_[p + 1] - starts_[p];
  }
  std::uint32_t BaseOf(std::size_t p) const {
    return static_cast<std::uint32_t>(starts_[p]);
  }
  const DefinitionSpan& operator[](std::size_t k) const { return spans_[k]; }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<DefinitionSpan[]> spans_;
  std::size_t size_ = 0;
  std::vector<std::size_t> starts_{0};
};

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_SAME_DEFINITIONS_H_
