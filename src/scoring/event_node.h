// The event node of a definition: the top-level node by which a definition
// hangs an event (CoEvent) or a material (MaterialOf) on its root.
#ifndef TAVRIN_SRC_SCORING_EVENT_NODE_H_
#define TAVRIN_SRC_SCORING_EVENT_NODE_H_

#include "Tavrin_Def.h"
#include "record_bounds.h"

namespace tavrin_ws {

// The first top-level node (a direct child of the root) hung under the root
// by `role_a` or by `role_b`, in ascending index order; 0 when there is none
// (the root itself is never a hit). Which of the two roles it carries does
// not matter.
inline int FindEventNode(const S_DEF& def, unsigned short role_a,
                         unsigned short role_b) {
  const int count = ReadableNodes(def);
  for (int i = 1; i < count; ++i) {
    const S_DEF_NODE& node = def.Node[i];
    if (node.Parent != 0) continue;
    if (node.Role == role_a || node.Role == role_b) return i;
  }
  return 0;
}

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_SCORING_EVENT_NODE_H_
