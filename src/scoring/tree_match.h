// The system's own tree matching: counts the agreeing node pairs of two
// definition trees. (The knowledge-base library's Def_Compare only tells
// equal from unequal; this one counts.) The library's Def_Compare member and
// the host's precomputed scorer both count through CountAgreeingNodes.
#ifndef TAVRIN_SRC_SCORING_TREE_MATCH_H_
#define TAVRIN_SRC_SCORING_TREE_MATCH_H_

#include <bitset>
#include <cstdint>

#include "Tavrin_Def.h"
#include "record_bounds.h"

namespace tavrin_ws {
namespace tree_match_detail {

// FirstChild read as a signed byte: only 1 to 127 name a child run, so
// NODE_NONE and every value from 0x80 up mean "no children".
inline bool HasChildRun(unsigned char first_child) {
  return first_child >= 1 && first_child <= 127;
}

// One outside comparison: merges two sibling runs sorted by Role then Sememe
// (unsigned) and descends into the child runs of every agreeing pair.
//
// Each run start is merged at most once per record. In a tree that holds
// anyway (a child run is entered only through its parent, and a node agrees
// at most once), so well-formed records count exactly as the plain merge
// does; it keeps a record whose FirstChild values loop back from recursing
// without end, and from re-merging the same runs exponentially often.
class RunMerger {
 public:
  RunMerger(const S_DEF& left, const S_DEF& right, unsigned char& match_num)
      : left_(left),
        right_(right),
        left_count_(ReadableNodes(left)),
        right_count_(ReadableNodes(right)),
        match_num_(match_num) {}

  void Merge(int a, int b) {
    // A start at or beyond NodeNum adds nothing.
    if (a < 0 || a >= left_count_ || b < 0 || b >= right_count_) return;
    if (!EnterRuns(a, b)) return;
    const unsigned char left_parent = left_.Node[a].Parent;
    const unsigned char right_parent = right_.Node[b].Parent;
    while (a < left_count_ && left_.Node[a].Parent == left_parent &&
           b < right_count_ && right_.Node[b].Parent == right_parent) {
      const S_DEF_NODE& l = left_.Node[a];
      const S_DEF_NODE& r = right_.Node[b];
      if (l.Role == r.Role && l.Sememe == r.Sememe) {
        // Counted before the children are merged; wraps modulo 256.
        ++match_num_;
        if (HasChildRun(l.FirstChild) && HasChildRun(r.FirstChild)) {
          Merge(l.FirstChild, r.FirstChild);
        }
        ++a;
        ++b;
        continue;
      }
      // On a mismatch the smaller key moves on, whichever side it is on, so
      // the count does not depend on which record is passed first.
      const bool left_is_smaller =
          l.Role != r.Role ? l.Role < r.Role : l.Sememe < r.Sememe;
      if (left_is_smaller) {
        ++a;
      } else {
        ++b;
      }
    }
  }

 private:
  // Marks both starts as merged; false when either already was.
  bool EnterRuns(int a, int b) {
    const std::uint64_t left_bit = std::uint64_t{1} << a;
    const std::uint64_t right_bit = std::uint64_t{1} << b;
    if ((left_entered_ & left_bit) != 0 || (right_entered_ & right_bit) != 0) {
      return false;
    }
    left_entered_ |= left_bit;
    right_entered_ |= right_bit;
    return true;
  }

  const S_DEF& left_;
  const S_DEF& right_;
  const int left_count_;
  const int right_count_;
  unsigned char& match_num_;
  std::uint64_t left_entered_ = 0;
  std::uint64_t right_entered_ = 0;
};

}  // namespace tree_match_detail

// Adds to `match_num` the number of agreeing node pairs (equal Role and
// Sememe) of the sibling runs starting at left_start and right_start and of
// the child runs of every agreeing pair below them; wraps modulo 256.
inline void CountAgreeingNodes(const S_DEF& left, const S_DEF& right,
                               int left_start, int right_start,
                               unsigned char& match_num) {
  tree_match_detail::RunMerger(left, right, match_num)
      .Merge(left_start, right_start);
}

// The most agreeing pairs CountAgreeingNodes(…, 0, 0, …) can count with
// `def` on either side, for a host that bounds a score before computing it:
// its readable nodes when every child run it can enter starts a run (the
// node before has another parent), since the runs merged are then distinct
// stretches of the record and each node agrees at most once; 255 otherwise
// (a damaged record whose runs overlap may count a node more than once, and
// the count is a byte).
inline unsigned char MatchCountCap(const S_DEF& def) {
  const int nodes = ReadableNodes(def);
  for (int i = 0; i < nodes; ++i) {
    const unsigned char first_child = def.Node[i].FirstChild;
    if (!tree_match_detail::HasChildRun(first_child) || first_child >= nodes) {
      continue;
    }
    if (def.Node[first_child - 1].Parent == def.Node[first_child].Parent) {
      return 255;
    }
  }
  return static_cast<unsigned char>(nodes);
}

// Whether the run CountAgreeingNodes starts at slot 0 of `def` holds the
// root alone (the next slot has another parent, or there is none). Two such
// records whose roots differ in role or sememe count nothing from (0, 0):
// the one comparison fails and one run ends.
inline bool RootRunIsAlone(const S_DEF& def) {
  return ReadableNodes(def) <= 1 || def.Node[1].Parent != def.Node[0].Parent;
}

// The (Role, Sememe) keys of a record's readable nodes, hashed into a set of
// 128 bits, and how many of those nodes fall on a bit an earlier node
// already set: what a host keeps to bound an agreeing count tighter than
// the node counts do.
struct KeySet {
  std::uint64_t bits[2] = {0, 0};
  unsigned char repeats = 0;
};

inline KeySet KeySetOf(const S_DEF& def) {
  KeySet keys;
  const int nodes = ReadableNodes(def);
  for (int i = 0; i < nodes; ++i) {
    const std::uint32_t key =
        (std::uint32_t{def.Node[i].Role} << 16) | def.Node[i].Sememe;
    const unsigned bit = (key * 0x9E3779B1u) >> 25;  // 0 to 127
    const std::uint64_t mask = std::uint64_t{1} << (bit & 63u);
    if ((keys.bits[bit >> 6] & mask) != 0) {
      ++keys.repeats;
    } else {
      keys.bits[bit >> 6] |= mask;
    }
  }
  return keys;
}

// At least CountAgreeingNodes(left, right, 0, 0, ...) from (0, 0), given
// each record's MatchCountCap and KeySet. Every agreeing pair has one key on
// both sides, so its bit is in both sets; on a side whose cap is below 255
// each node agrees at most once, and its nodes on the common bits number at
// most those bits plus its repeats.
inline unsigned char AgreeingAtMost(const KeySet& left, unsigned char left_cap,
                                    const KeySet& right,
                                    unsigned char right_cap) {
  const int common = static_cast<int>(
      std::bitset<64>(left.bits[0] & right.bits[0]).count() +
      std::bitset<64>(left.bits[1] & right.bits[1]).count());
  int most = left_cap < right_cap ? left_cap : right_cap;
  if (left_cap < 255 && common + left.repeats < most) {
    most = common + left.repeats;
  }
  if (right_cap < 255 && common + right.repeats < most) {
    most = common + right.repeats;
  }
  return static_cast<unsigned char>(most);
}

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_SCORING_TREE_MATCH_H_
