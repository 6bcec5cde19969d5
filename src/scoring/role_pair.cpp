// Role-pair test: does one definition hold a node under a subject role where
// the other holds the same node under an object role?
#include <cstring>

#include "Tavrin_WS_Api.h"
#include "role_pair_steps.h"

bool CTAVRIN_WS_API::CountSpecialDomain(const S_DEF* a, const S_DEF* b) {
  // Writable copies on every call: the library takes the names as char*, and
  // the codes are looked up afresh each time, subject roles first.
  using tavrin_ws::kPairRoles;
  char names[kPairRoles][tavrin_ws::kRoleNameSize];
  std::memcpy(names, tavrin_ws::kPairRoleNames, sizeof names);
  unsigned short roles[kPairRoles];
  for (int i = 0; i < kPairRoles; ++i) {
    roles[i] = TaxApi.Get_Sememe_Code(names[i]);
  }

  // The searches make no library call, so making them all first changes
  // neither the result nor the calls; each pair is then decided from them.
  tavrin_ws::RoleNodes in_a[kPairRoles];
  tavrin_ws::RoleNodes in_b[kPairRoles];
  for (int i = 0; i < kPairRoles; ++i) {
    in_a[i] = {static_cast<unsigned char>(FindSpecialDomain1(a, roles[i])),
               static_cast<unsigned char>(FindSpecialDomain2(a, roles[i]))};
    in_b[i] = {static_cast<unsigned char>(FindSpecialDomain1(b, roles[i])),
               static_cast<unsigned char>(FindSpecialDomain2(b, roles[i]))};
  }
  return tavrin_ws::AnyRolePairHolds(
      *a, *b, in_a, in_b, [a, b](int node_a, int node_b) {
        return TaxApi.Def_Compare(a, b, node_a, node_b);
      });
}

bool CTAVRIN_WS_API::CountSpecialDomain(const S_DEF* a, const S_DEF* b,
                                        unsigned short subject_role,
                                        unsigned short object_role) {
  return tavrin_ws::OneRolePairHolds(
      *a, *b, tavrin_ws::FindRoleNodes(*a, subject_role),
      tavrin_ws::FindRoleNodes(*a, object_role),
      tavrin_ws::FindRoleNodes(*b, subject_role),
      tavrin_ws::FindRoleNodes(*b, object_role),
      [a, b](int node_a, int node_b) {
        return TaxApi.Def_Compare(a, b, node_a, node_b);
      });
}

int CTAVRIN_WS_API::FindSpecialDomain1(const S_DEF* def, unsigned short role) {
  return tavrin_ws::FindDirectRoleNode(*def, role);
}

int CTAVRIN_WS_API::FindSpecialDomain2(const S_DEF* def, unsigned short role) {
  return tavrin_ws::FindEmbeddedRoleNode(*def, role);
}
