// Structure of S_DEF records: the canonical form and a guarded walk over
// child runs. Every operation here is safe on any bytes: records come back
// from the similarity library, which builds some of them itself.
#ifndef TAVRIN_KB_SRC_DEFINITION_TREE_H_
#define TAVRIN_KB_SRC_DEFINITION_TREE_H_

#include "Tavrin_Def.h"

namespace tavrin::kb {

// Nodes of `def` that may be read: NodeNum, but at most DEF_MAX_NODES.
inline int UsableNodes(const S_DEF& def) {
  return def.NodeNum < DEF_MAX_NODES ? def.NodeNum : DEF_MAX_NODES;
}

// The children of `node`: the run from its FirstChild of nodes whose Parent
// is `node`. A FirstChild at or before `node` itself or out of range gives no
// children, so every walk downwards visits strictly rising indices and ends
// after at most 64 levels, whatever the record holds. On canonical records
// this is exactly the record's own sibling run.
struct ChildRun {
  int begin = 0;
  int end = 0;
  int size() const { return end - begin; }
};
ChildRun ChildrenOf(const S_DEF& def, int node);

// Brings `def` into canonical form:
// - the tree is the one the Parent fields describe, rooted at slot 0; nodes
//   whose Parent chain does not reach the root (out of range, NODE_NONE,
//   cycles) are dropped;
// - every sibling run is ordered by Role, then Sememe (unsigned), then by
//   sub-tree (children compared in order, a shorter run first); equal
//   sub-trees keep their slot order;
// - nodes are numbered breadth-first; Parent, FirstChild and Level are
//   rewritten, Link follows its node (NODE_NONE when it named a dropped node,
//   the node itself or a slot out of range);
// - NodeNum and ItemNum are set, slots from NodeNum on are zeroed.
// Role and Sememe values are kept as they are, the root's too. A NodeNum of
// 0 is read as 1 and one above 64 as 64. Reserved is left alone.
// With `clear_unused` false the slots from NodeNum on are left as they are,
// for a caller that copies only the slots in use.
void Canonicalize(S_DEF* def, bool clear_unused = true);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_DEFINITION_TREE_H_
