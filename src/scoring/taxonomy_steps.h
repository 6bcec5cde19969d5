// Taxonomy distance steps: the class sememe that places a definition, and
// the step count between two hypernym paths once they are fetched. Shared by
// the library's CountSpecialClass and CountSteps members and the host's
// precomputed scorer, which fetches each path once.
#ifndef TAVRIN_SRC_SCORING_TAXONOMY_STEPS_H_
#define TAVRIN_SRC_SCORING_TAXONOMY_STEPS_H_

#include <cstdint>

#include "Tavrin_Def.h"
#include "event_node.h"

namespace tavrin_ws {

// The step count meaning "no common hypernym" (STEPS_NONE of the public
// header, which this header does not include).
constexpr unsigned char kNoCommonHypernym = 255;

// The sememe that places a definition: that of its event node (hung under
// "MaterialOf" or "CoEvent"), else the root's.
inline unsigned short ClassSememe(const S_DEF& def, unsigned short material_of,
                                  unsigned short co_event) {
  return def.Node[FindEventNode(def, material_of, co_event)].Sememe;
}

// A hypernym path as Get_HypernymPath fills a buffer that starts all
// PATH_END (entries the library leaves unwritten read as the end of the
// path), with the set of its codes' low bytes.
struct HypernymPath {
  unsigned short codes[HYPERNYM_PATH_MAX];
  std::uint64_t low_bytes[4];
};

// Sets every code to PATH_END, before the library fills the path.
inline void ClearPath(HypernymPath* path) {
  for (unsigned short& code : path->codes) code = PATH_END;
}

// Records the low bytes of the codes up to the end marker.
inline void IndexLowBytes(HypernymPath* path) {
  for (std::uint64_t& word : path->low_bytes) word = 0;
  for (int j = 0; j < HYPERNYM_PATH_MAX && path->codes[j] != PATH_END; ++j) {
    const unsigned low = path->codes[j] & 0xFFu;
    path->low_bytes[low >> 6] |= std::uint64_t{1} << (low & 63u);
  }
}

// i + j for the first code common to both paths, entry i of the first and
// entry j of the second, the first path scanned outermost; 255 when none.
//
// A code of the first path whose low byte the second lacks cannot occur in
// the second path, so its inner scan is skipped: paths without a common code
// cost one pass each rather than one comparison per pair of codes, and the
// first pair met is the same as without the filter. The first common code in
// this order decides, even if a later pair has a smaller sum. A path that
// lacks its end marker ends with the buffer.
inline unsigned char StepsBetween(const unsigned short* first,
                                  const HypernymPath& second) {
  for (unsigned char i = 0; i < HYPERNYM_PATH_MAX && first[i] != PATH_END;
       ++i) {
    const unsigned low = first[i] & 0xFFu;
    if (((second.low_bytes[low >> 6] >> (low & 63u)) & 1u) == 0) continue;
    for (unsigned char j = 0;
         j < HYPERNYM_PATH_MAX && second.codes[j] != PATH_END; ++j) {
      if (first[i] == second.codes[j]) {
        return static_cast<unsigned char>(i + j);
      }
    }
  }
  return kNoCommonHypernym;
}

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_SCORING_TAXONOMY_STEPS_H_
