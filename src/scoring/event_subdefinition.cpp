// Event sub-definitions: copying the sub-tree under one node into a record of
// its own, and matching two definitions through their CoEvent or MaterialOf
// sub-trees.
#include "Tavrin_WS_Api.h"
#include "event_node.h"
#include "subdefinition.h"

void CTAVRIN_WS_API::Capture_Def(const S_DEF* source, S_DEF* target,
                                 int start) {
  tavrin_ws::CaptureSubtree(*source, target, start);
}

void CTAVRIN_WS_API::Capture_Def_CoEvent(const S_DEF* a, const S_DEF* b) {
  char co_event_name[] = "CoEvent";
  char material_of_name[] = "MaterialOf";
  const unsigned short co_event = TaxApi.Get_Sememe_Code(co_event_name);
  const unsigned short material_of = TaxApi.Get_Sememe_Code(material_of_name);

  // A definition with an event node is compared through the sub-tree under
  // it; one without is compared whole. The locals are read only once filled.
  S_DEF event_a;
  S_DEF event_b;
  const S_DEF* left = a;
  const S_DEF* right = b;
  if (const int node = tavrin_ws::FindEventNode(*a, co_event, material_of)) {
    Capture_Def(a, &event_a, node);
    left = &event_a;
  }
  if (const int node = tavrin_ws::FindEventNode(*b, co_event, material_of)) {
    Capture_Def(b, &event_b, node);
    right = &event_b;
  }
  Def_Compare(left, right, 0, 0);
}
