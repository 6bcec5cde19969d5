// Taxonomy distance: the class sememe that places a definition, and the step
// count between two sememes along their hypernym paths.
#include "Tavrin_WS_Api.h"
#include "taxonomy_steps.h"

static_assert(tavrin_ws::kNoCommonHypernym == STEPS_NONE,
              "one value for no common hypernym");

unsigned short CTAVRIN_WS_API::CountSpecialClass(const S_DEF* def) {
  // Looked up on every call: codes belong to the loaded knowledge base and
  // nothing is cached between calls.
  char material_of_name[] = "MaterialOf";
  char co_event_name[] = "CoEvent";
  const unsigned short material_of = TaxApi.Get_Sememe_Code(material_of_name);
  const unsigned short co_event = TaxApi.Get_Sememe_Code(co_event_name);

  // A definition built around an event or a material is placed by that
  // node's sememe instead of its main sememe.
  return tavrin_ws::ClassSememe(*def, material_of, co_event);
}

unsigned char CTAVRIN_WS_API::CountSteps(unsigned short first,
                                         unsigned short second) {
  // Both paths are fetched before either is read.
  tavrin_ws::HypernymPath first_path;
  tavrin_ws::HypernymPath second_path;
  tavrin_ws::ClearPath(&first_path);
  tavrin_ws::ClearPath(&second_path);
  TaxApi.Get_HypernymPath(first, first_path.codes);
  TaxApi.Get_HypernymPath(second, second_path.codes);
  tavrin_ws::IndexLowBytes(&second_path);
  return tavrin_ws::StepsBetween(first_path.codes, second_path);
}
