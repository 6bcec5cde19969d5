// Event sub-definitions: copying the sub-tree under one node into a record
// of its own. Shared by the library's Capture_Def member and the host's
// precomputed scorer, which captures each entry's sub-definition once.
#ifndef TAVRIN_SRC_SCORING_SUBDEFINITION_H_
#define TAVRIN_SRC_SCORING_SUBDEFINITION_H_

#include "Tavrin_Def.h"
#include "record_bounds.h"

namespace tavrin_ws {
namespace subdefinition_detail {

// The new index of each source node during one capture, or -1 (NODE_NONE as
// a byte) while the node has not been appended. Indices past the 64 slots,
// NODE_NONE among them, map to nothing.
class IndexMap {
 public:
  IndexMap() {
    for (signed char& entry : entries_) entry = kUnmapped;
  }

  int Get(unsigned char source_index) const {
    return source_index < DEF_MAX_NODES ? entries_[source_index] : kUnmapped;
  }
  void Set(int source_index, int target_index) {
    entries_[source_index] = static_cast<signed char>(target_index);
  }

 private:
  static constexpr signed char kUnmapped = -1;
  signed char entries_[DEF_MAX_NODES];
};

}  // namespace subdefinition_detail

// Copies the sub-tree under node `start` of `source` into `target`,
// re-rooted and numbered breadth-first. Writes target's header and the slots
// below its new NodeNum, nothing else.
inline void CaptureSubtree(const S_DEF& source, S_DEF* target, int start) {
  subdefinition_detail::IndexMap map;
  const int source_count = ReadableNodes(source);
  const S_DEF_NODE& top = source.Node[start];

  // The new root drops the role by which the node hung under its parent.
  // Its FirstChild stays a source index until the loop below reaches it.
  target->NodeNum = 1;
  target->ItemNum = 1;
  S_DEF_NODE& root = target->Node[0];
  root.Role = ROLE_NONE;
  root.Sememe = top.Sememe;
  root.Parent = NODE_NONE;
  root.Link = NODE_NONE;
  root.Level = 0;
  root.FirstChild = top.FirstChild;
  map.Set(start, 0);

  // Breadth-first: the children of node i go in as one run after every node
  // placed so far, in their source order, which keeps sibling order.
  for (int i = 0; i < target->NodeNum; ++i) {
    const unsigned char first = target->Node[i].FirstChild;
    if (first == NODE_NONE) continue;
    target->Node[i].FirstChild = target->NodeNum;
    // A sub-tree never has more nodes than the target has slots; only a
    // source whose parents loop could keep appending.
    for (int j = first; j < source_count && target->NodeNum < DEF_MAX_NODES &&
                        map.Get(source.Node[j].Parent) == i;
         ++j) {
      const S_DEF_NODE& from = source.Node[j];
      const int n = target->NodeNum;
      S_DEF_NODE& to = target->Node[n];
      to.Role = from.Role;
      to.Sememe = from.Sememe;
      to.Parent = static_cast<unsigned char>(i);
      to.FirstChild = from.FirstChild;
      // Renumbered through the map as it stands now, before this node is
      // entered: a Link to a node outside the sub-tree, to a later node or
      // to the node itself becomes NODE_NONE.
      to.Link = from.Link == NODE_NONE
                    ? NODE_NONE
                    : static_cast<unsigned char>(map.Get(from.Link));
      to.Level = static_cast<unsigned char>(target->Node[i].Level + 1);
      map.Set(j, n);
      target->NodeNum = static_cast<unsigned char>(n + 1);
      target->ItemNum = static_cast<unsigned char>(
          target->ItemNum + (from.Role == ROLE_NONE ? 1 : 2));
    }
  }
}

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_SCORING_SUBDEFINITION_H_
