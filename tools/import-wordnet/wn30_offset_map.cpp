#include "wn30_offset_map.h"

#include <algorithm>
#include <utility>

namespace tavrin::tools::wordnet {
namespace {

// Largest move looked for, in bytes: a mended line rarely grows by more
// than a gloss's phrase.
constexpr std::int64_t kMaxShift = 512;
// How many of the following offsets a new shift must land on synset lines,
// by majority, before it replaces the current one. A wrong shift lands an
// offset on a line start about once in the mean line length (over 100
// bytes), so a majority of 8 is not met by chance.
constexpr std::size_t kLookAhead = 8;

class SynsetStarts {
 public:
  explicit SynsetStarts(const std::vector<Synset>& synsets) {
    starts_.reserve(synsets.size());
    for (const Synset& s : synsets) starts_.push_back(s.offset);
    std::sort(starts_.begin(), starts_.end());
  }
  bool Holds(std::int64_t offset) const {
    return offset >= 0 &&
           std::binary_search(starts_.begin(), starts_.end(),
                              static_cast<std::uint32_t>(offset));
  }

 private:
  std::vector<std::uint32_t> starts_;
};

// How many of the kLookAhead offsets after offsets[at] `shift` lands on
// synset lines, and how many there are.
std::pair<std::size_t, std::size_t> LandedAhead(
    const SynsetStarts& starts, const std::vector<std::uint32_t>& offsets,
    std::size_t at, std::int64_t shift) {
  const std::size_t end = std::min(offsets.size(), at + 1 + kLookAhead);
  std::size_t landed = 0;
  for (std::size_t i = at + 1; i < end; ++i) {
    if (starts.Holds(offsets[i] + shift)) ++landed;
  }
  return {landed, end - (at + 1)};
}

// A new shift must land offsets[at] and most of the offsets after it, and
// more of them than the current shift does: one link that names no synset
// is no move.
bool ShiftFits(const SynsetStarts& starts,
               const std::vector<std::uint32_t>& offsets, std::size_t at,
               std::int64_t shift, std::size_t current_landed) {
  if (!starts.Holds(offsets[at] + shift)) return false;
  const auto [landed, ahead] = LandedAhead(starts, offsets, at, shift);
  return 2 * landed >= ahead && (landed > current_landed || ahead == 0);
}

std::vector<OffsetShift> DeriveShifts(const std::vector<Synset>& synsets,
                                      std::vector<std::uint32_t> offsets) {
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  const SynsetStarts starts(synsets);
  std::vector<OffsetShift> shifts;
  std::int64_t current = 0;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (starts.Holds(offsets[i] + current)) continue;
    const std::size_t current_landed =
        LandedAhead(starts, offsets, i, current).first;
    // The smallest move first, a move back before a move forward.
    for (std::int64_t size = 0; size <= kMaxShift; ++size) {
      bool found = false;
      for (const std::int64_t shift : {-size, size}) {
        if (shift == current ||
            !ShiftFits(starts, offsets, i, shift, current_landed)) {
          continue;
        }
        current = shift;
        shifts.push_back({offsets[i], shift});
        found = true;
        break;
      }
      if (found) break;
    }
  }
  return shifts;
}

}  // namespace

OffsetMap OffsetMap::Derive(
    const Database& db,
    const std::array<std::vector<std::uint32_t>, kPosCount>& linked) {
  OffsetMap map;
  for (std::size_t p = 0; p < kPosCount; ++p) {
    map.shifts_[p] = DeriveShifts(db.synsets[p], linked[p]);
  }
  return map;
}

std::uint32_t OffsetMap::Map(Pos pos, std::uint32_t offset) const {
  const std::vector<OffsetShift>& shifts = Shifts(pos);
  // The last shift starting at or before the offset.
  auto after = std::upper_bound(
      shifts.begin(), shifts.end(), offset,
      [](std::uint32_t o, const OffsetShift& s) { return o < s.from; });
  if (after == shifts.begin()) return offset;
  const std::int64_t moved = static_cast<std::int64_t>(offset) +
                             std::prev(after)->shift;
  if (moved < 0 || moved > static_cast<std::int64_t>(UINT32_MAX)) {
    return offset;
  }
  return static_cast<std::uint32_t>(moved);
}

}  // namespace tavrin::tools::wordnet
