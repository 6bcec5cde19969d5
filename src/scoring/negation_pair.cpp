// Negation-pair test: is the longer definition the shorter one plus a single
// node under "adjunct" with the sememe "neg|否"?
#include <cstring>

#include "Tavrin_WS_Api.h"
#include "negation_steps.h"

bool CTAVRIN_WS_API::CountSpecialDomainNegative(const S_DEF* a,
                                                const S_DEF* b) {
  // Writable copies: the library takes the names as char* and reads GBK.
  char adjunct_name[sizeof tavrin_ws::kAdjunctName];
  char negation_name[sizeof tavrin_ws::kNegationName];
  std::memcpy(adjunct_name, tavrin_ws::kAdjunctName, sizeof adjunct_name);
  std::memcpy(negation_name, tavrin_ws::kNegationName, sizeof negation_name);
  const unsigned short adjunct = TaxApi.Get_Sememe_Code(adjunct_name);
  const unsigned short negation = TaxApi.Get_Sememe_Code(negation_name);

  const S_DEF* longer;
  const S_DEF* shorter;
  if (!tavrin_ws::SplitLongerShorter(a, b, &longer, &shorter)) return false;

  const int removed = tavrin_ws::FindNegationNode(*longer, adjunct, negation);
  if (removed < 0) return false;

  S_DEF reduced;
  tavrin_ws::BuildReducedCopy(*longer, removed, &reduced);
  TaxApi.Def_Sort(&reduced);
  return TaxApi.Def_Compare(shorter, &reduced, 0, 0) == 0;
}
