// Negation-pair test steps: which definition is the longer, its negation
// node, and the reduced copy without it. Shared by the library's
// CountSpecialDomainNegative and the host's precomputed scorer, which builds
// and sorts each entry's reduced copy once.
#ifndef TAVRIN_SRC_SCORING_NEGATION_STEPS_H_
#define TAVRIN_SRC_SCORING_NEGATION_STEPS_H_

#include "Tavrin_Def.h"
#include "record_bounds.h"

namespace tavrin_ws {

// The GBK bytes of "neg|否" ("否" is B7 F1 whatever encoding this file is
// saved in) and of the role the negation node hangs under.
constexpr char kAdjunctName[] = "adjunct";
constexpr char kNegationName[] = "neg|\xB7\xF1";

// Of two definitions, the one with exactly one node more and the other;
// false when the node counts differ by anything but one.
inline bool SplitLongerShorter(const S_DEF* a, const S_DEF* b,
                               const S_DEF** longer, const S_DEF** shorter) {
  if (a->NodeNum + 1 == b->NodeNum) {
    *longer = b;
    *shorter = a;
    return true;
  }
  if (a->NodeNum == b->NodeNum + 1) {
    *longer = a;
    *shorter = b;
    return true;
  }
  return false;
}

// Slot of the first node of `def` with the negation role and sememe, the root
// included; -1 when there is none.
inline int FindNegationNode(const S_DEF& def, unsigned short adjunct,
                            unsigned short negation) {
  const int nodes = ReadableNodes(def);
  for (int i = 0; i < nodes; ++i) {
    if (def.Node[i].Role == adjunct && def.Node[i].Sememe == negation) return i;
  }
  return -1;
}

namespace negation_detail {

// Renumbers a Parent or Link of a node kept in the reduced copy: slots after
// the removed one move down by one, and a reference to the removed node
// itself no longer names anything. Without this a kept child of a node behind
// the negation node would name the slot after its parent, or itself.
inline unsigned char Renumbered(unsigned char index, int removed) {
  if (index == NODE_NONE) return NODE_NONE;
  if (index == removed) return NODE_NONE;
  return index > removed ? static_cast<unsigned char>(index - 1) : index;
}

}  // namespace negation_detail

// Fills `copy` with `longer` minus the node in slot `removed`, closed up,
// ready for the library's Def_Sort. Every byte gets a defined value:
// FirstChild is left to Def_Sort to set, so it says "no children"; slots past
// the copied nodes and the trailing bytes are zero.
inline void BuildReducedCopy(const S_DEF& longer, int removed, S_DEF* copy) {
  *copy = S_DEF{};
  copy->NodeNum = static_cast<unsigned char>(longer.NodeNum - 1);
  copy->ItemNum = static_cast<unsigned char>(longer.ItemNum - 2);
  const int nodes = ReadableNodes(longer);
  int next = 0;
  for (int i = 0; i < nodes; ++i) {
    if (i == removed) continue;
    const S_DEF_NODE& source = longer.Node[i];
    S_DEF_NODE& target = copy->Node[next++];
    target.Role = source.Role;
    target.Sememe = source.Sememe;
    target.Parent = negation_detail::Renumbered(source.Parent, removed);
    target.Link = negation_detail::Renumbered(source.Link, removed);
    target.Level = source.Level;
    target.FirstChild = NODE_NONE;
  }
}

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_SCORING_NEGATION_STEPS_H_
