// Bounded access to definition records for the scoring code.
//
// A record has 64 node slots whatever its NodeNum byte says, so every scan
// over the nodes of a record goes through UsedNodeCount: for a well-formed
// record it is NodeNum itself, for a damaged one it stops at the last slot.
#ifndef TAVRIN_SRC_SCORING_RECORD_SCAN_H_
#define TAVRIN_SRC_SCORING_RECORD_SCAN_H_

#include "Tavrin_Def.h"

namespace tavrin_ws {

// The number of leading node slots that may be read.
inline int UsedNodeCount(const S_DEF& def) {
  return def.NodeNum < DEF_MAX_NODES ? def.NodeNum : DEF_MAX_NODES;
}

// The first top-level node (a direct child of the root) hung under the root
// by `role_a` or by `role_b`, in ascending index order; 0 when there is none
// (the root itself is never a hit). Which of the two roles it carries does
// not matter.
inline int FindEventNode(const S_DEF& def, unsigned short role_a,
                         unsigned short role_b) {
  const int count = UsedNodeCount(def);
  for (int i = 1; i < count; ++i) {
    const S_DEF_NODE& node = def.Node[i];
    if (node.Parent != 0) continue;
    if (node.Role == role_a || node.Role == role_b) return i;
  }
  return 0;
}

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_SCORING_RECORD_SCAN_H_
