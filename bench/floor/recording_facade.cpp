// The facade of the recording copy of the similarity library. Compiled, like
// that copy, with the facade classes and the similarity object renamed
// (bench/CMakeLists.txt), so that "CTAVRIN_API_DIC" here is the copy's own
// class and not the knowledge-base library's.
#include "Tavrin_WS_Api.h"
#include "floor/kb_calls.h"
#include "tavrin_tuning.h"

namespace floor_calls = tavrin::bench::floor;

const S_DEF* CTAVRIN_API_DIC::Get_DEF(TAVRIN_ULONG entry) {
  return floor_calls::GetDef(entry);
}

S_DEF* CTAVRIN_API_TAX::Get_Tax_Fram(unsigned short sememe) {
  return floor_calls::GetTaxFram(sememe);
}

int CTAVRIN_API_TAX::Def_Match(const S_DEF* a, const S_DEF* b, int node_a,
                               int node_b) {
  return floor_calls::DefMatch(a, b, node_a, node_b);
}

unsigned short CTAVRIN_API_TAX::Get_Sememe_Code(char* gbk_name) {
  return floor_calls::GetSememeCode(gbk_name);
}

unsigned short* CTAVRIN_API_TAX::Get_HypernymPath(unsigned short sememe,
                                                  unsigned short* path) {
  return floor_calls::GetHypernymPath(sememe, path);
}

int CTAVRIN_API_TAX::Def_Compare(const S_DEF* a, const S_DEF* b, int node_a,
                                 int node_b) {
  return floor_calls::DefCompare(a, b, node_a, node_b);
}

void CTAVRIN_API_TAX::Def_Sort(S_DEF* def) { floor_calls::DefSort(def); }

TAVRIN_ULONG CTAVRIN_API_DIS::GetUnitNum() { return floor_calls::GetUnitNum(); }

double floor_calls::RecordingCountWS(TAVRIN_ULONG a, TAVRIN_ULONG b) {
  const tavrin::Tuning t;
  CTAVRIN_WS_API api{};
  return api.CountWS(a, b, t.alpha, t.w_class, t.w_frame, t.w_def, t.bonus);
}
