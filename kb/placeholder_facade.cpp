// An empty knowledge base: no entries, every name unknown.
#include "Tavrin_Api.h"

namespace {
S_DEF UnknownRecord() {
  S_DEF def{};
  def.NodeNum = 1;
  def.ItemNum = 1;
  // ItemNum is 1 because a root without a role counts once; 0xFFFE is the same code
  // Get_Sememe_Code gives for every name.
  def.Node[0] = {ROLE_NONE, 0xFFFE, NODE_NONE, NODE_NONE, 0, NODE_NONE};
  return def;
}
const S_DEF kUnknown = UnknownRecord();
}  // namespace

// Callers rely on a non-null record, so every entry number gets this shared one, even though
// GetUnitNum reports 0.
const S_DEF* CTAVRIN_API_DIC::Get_DEF(TAVRIN_ULONG) { return &kUnknown; }
S_DEF* CTAVRIN_API_TAX::Get_Tax_Fram(unsigned short) { return nullptr; }
int CTAVRIN_API_TAX::Def_Match(const S_DEF*, const S_DEF*, int, int) {
  return -1;
}
unsigned short CTAVRIN_API_TAX::Get_Sememe_Code(char*) { return 0xFFFE; }
unsigned short* CTAVRIN_API_TAX::Get_HypernymPath(unsigned short,
                                                  unsigned short* path) {
  // The end marker in slot 0 makes the path empty; without it a caller would scan whatever its
  // buffer held.
  path[0] = PATH_END;
  return path;
}
int CTAVRIN_API_TAX::Def_Compare(const S_DEF*, const S_DEF*, int, int) {
  return 1;
}
void CTAVRIN_API_TAX::Def_Sort(S_DEF*) {}
TAVRIN_ULONG CTAVRIN_API_DIS::GetUnitNum() { return 0; }
