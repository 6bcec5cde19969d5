// Negation-pair test: is the longer definition the shorter one plus a single
// node under "adjunct" with the sememe "neg|否"?
#include "Tavrin_WS_Api.h"
#include "record_bounds.h"

namespace {

// Renumbers a Parent or Link of a node kept in the reduced copy: slots after
// the removed one move down by one, and a reference to the removed node
// itself no longer names anything. Without this a kept child of a node behind
// the negation node would name the slot after its parent, or itself.
unsigned char Renumbered(unsigned char index, int removed) {
  if (index == NODE_NONE) return NODE_NONE;
  if (index == removed) return NODE_NONE;
  return index > removed ? static_cast<unsigned char>(index - 1) : index;
}

// Slot of the first node of `def` with the negation role and sememe, the root
// included; -1 when there is none.
int FindNegationNode(const S_DEF& def, unsigned short adjunct,
                     unsigned short negation) {
  const int nodes = tavrin_ws::ReadableNodes(def);
  for (int i = 0; i < nodes; ++i) {
    if (def.Node[i].Role == adjunct && def.Node[i].Sememe == negation) return i;
  }
  return -1;
}

// Fills `copy` with `longer` minus the node in slot `removed`, closed up. Every
// byte gets a defined value: FirstChild is left to Def_Sort to set, so it says
// "no children"; slots past the copied nodes and the trailing bytes are zero.
void BuildReducedCopy(const S_DEF& longer, int removed, S_DEF* copy) {
  *copy = S_DEF{};
  copy->NodeNum = static_cast<unsigned char>(longer.NodeNum - 1);
  copy->ItemNum = static_cast<unsigned char>(longer.ItemNum - 2);
  const int nodes = tavrin_ws::ReadableNodes(longer);
  int next = 0;
  for (int i = 0; i < nodes; ++i) {
    if (i == removed) continue;
    const S_DEF_NODE& source = longer.Node[i];
    S_DEF_NODE& target = copy->Node[next++];
    target.Role = source.Role;
    target.Sememe = source.Sememe;
    target.Parent = Renumbered(source.Parent, removed);
    target.Link = Renumbered(source.Link, removed);
    target.Level = source.Level;
    target.FirstChild = NODE_NONE;
  }
}

}  // namespace

bool CTAVRIN_WS_API::CountSpecialDomainNegative(const S_DEF* a,
                                                const S_DEF* b) {
  // The library takes the names as char* and reads GBK bytes: "否" is B7 F1
  // whatever encoding this file is saved in.
  char adjunct_name[] = "adjunct";
  char negation_name[] = "neg|\xB7\xF1";
  const unsigned short adjunct = TaxApi.Get_Sememe_Code(adjunct_name);
  const unsigned short negation = TaxApi.Get_Sememe_Code(negation_name);

  const S_DEF* longer;
  const S_DEF* shorter;
  if (a->NodeNum + 1 == b->NodeNum) {
    longer = b;
    shorter = a;
  } else if (a->NodeNum == b->NodeNum + 1) {
    longer = a;
    shorter = b;
  } else {
    return false;
  }

  const int removed = FindNegationNode(*longer, adjunct, negation);
  if (removed < 0) return false;

  S_DEF reduced;
  BuildReducedCopy(*longer, removed, &reduced);
  TaxApi.Def_Sort(&reduced);
  return TaxApi.Def_Compare(shorter, &reduced, 0, 0) == 0;
}
