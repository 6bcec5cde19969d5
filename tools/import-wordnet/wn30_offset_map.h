// wn30_offset_map.h - where the synsets named by WordNet 3.0 offsets in
// other files stand in the database being imported.
//
// A synset's offset is the byte offset of its line. A distribution that
// mended a few synsets' lines after the release (as Debian's wordnet-base
// did) moves every later line of that file by the bytes it added, so links
// made against the release's offsets land on nothing, or inside another
// line. The moves are found from the data: walking a part of speech's
// linked offsets in order, the current shift is kept while it lands on
// synset lines; where it stops doing so, the smallest shift that lands the
// offset and most of the next ones on synset lines takes over. A link that
// no shift explains keeps its offset and is reported by the caller as
// naming no synset.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_WN30_OFFSET_MAP_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_WN30_OFFSET_MAP_H_

#include <array>
#include <cstdint>
#include <vector>

#include "wordnet_database.h"

namespace tavrin::tools::wordnet {

// From `from` on (up to the next shift of the same part of speech), linked
// offsets move by `shift` bytes.
struct OffsetShift {
  std::uint32_t from = 0;
  std::int64_t shift = 0;
};

class OffsetMap {
 public:
  // Derives the shifts of each part of speech from the offsets that links
  // name (`linked[pos]`, in any order, repeats allowed) and the synsets of
  // `db`.
  static OffsetMap Derive(
      const Database& db,
      const std::array<std::vector<std::uint32_t>, kPosCount>& linked);

  // The offset in `db` of a linked offset (unchanged where no shift
  // applies).
  std::uint32_t Map(Pos pos, std::uint32_t offset) const;

  // The shifts of a part of speech in offset order; the first one, from 0,
  // is left out when it is 0.
  const std::vector<OffsetShift>& Shifts(Pos pos) const {
    return shifts_[static_cast<std::size_t>(pos)];
  }

 private:
  std::array<std::vector<OffsetShift>, kPosCount> shifts_;
};

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_WN30_OFFSET_MAP_H_
