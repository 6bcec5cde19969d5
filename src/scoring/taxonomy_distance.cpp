// Taxonomy distance: the class sememe that places a definition, and the step
// count between two sememes along their hypernym paths.
#include "Tavrin_WS_Api.h"
#include "event_node.h"

unsigned short CTAVRIN_WS_API::CountSpecialClass(const S_DEF* def) {
  // Looked up on every call: codes belong to the loaded knowledge base and
  // nothing is cached between calls.
  char material_of_name[] = "MaterialOf";
  char co_event_name[] = "CoEvent";
  const unsigned short material_of = TaxApi.Get_Sememe_Code(material_of_name);
  const unsigned short co_event = TaxApi.Get_Sememe_Code(co_event_name);

  // A definition built around an event or a material is placed by that
  // node's sememe instead of its main sememe.
  const int event = tavrin_ws::FindEventNode(*def, material_of, co_event);
  return def->Node[event].Sememe;
}

unsigned char CTAVRIN_WS_API::CountSteps(unsigned short first,
                                         unsigned short second) {
  // Entries the library leaves unwritten read as the end of the path.
  unsigned short first_path[HYPERNYM_PATH_MAX];
  unsigned short second_path[HYPERNYM_PATH_MAX];
  for (int i = 0; i < HYPERNYM_PATH_MAX; ++i) {
    first_path[i] = PATH_END;
    second_path[i] = PATH_END;
  }
  TaxApi.Get_HypernymPath(first, first_path);
  TaxApi.Get_HypernymPath(second, second_path);

  // The first common code in this order decides, even if a later pair has a
  // smaller sum. A path that lacks its end marker ends with the buffer.
  for (unsigned char i = 0; i < HYPERNYM_PATH_MAX && first_path[i] != PATH_END;
       ++i) {
    for (unsigned char j = 0;
         j < HYPERNYM_PATH_MAX && second_path[j] != PATH_END; ++j) {
      if (first_path[i] == second_path[j]) {
        return static_cast<unsigned char>(i + j);
      }
    }
  }
  return STEPS_NONE;
}
