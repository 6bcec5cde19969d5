// Role-pair test: does one definition hold a node under a subject role where
// the other holds the same node under an object role?
#include "Tavrin_WS_Api.h"
#include "record_bounds.h"

namespace {

constexpr int kSubjectRoles = 4;
constexpr int kObjectRoles = 6;
constexpr int kRoleNameSize = 16;

// Direct role nodes are compared as whole sub-trees by the library.
bool DirectNodesEqual(const S_DEF* a, const S_DEF* b, int node_a, int node_b) {
  return node_b != 0 && TaxApi.Def_Compare(a, b, node_a, node_b) == 0;
}

// Embedded role nodes agree when their hosts and they themselves carry the
// same sememes; nothing below them is looked at.
bool EmbeddedNodesAgree(const S_DEF* a, const S_DEF* b, int node_a,
                        int node_b) {
  if (node_b == 0) return false;
  const S_DEF_NODE& in_a = a->Node[node_a];
  const S_DEF_NODE& in_b = b->Node[node_b];
  if (a->Node[in_a.Parent].Sememe != b->Node[in_b.Parent].Sememe) return false;
  return in_a.Sememe == in_b.Sememe;
}

}  // namespace

bool CTAVRIN_WS_API::CountSpecialDomain(const S_DEF* a, const S_DEF* b) {
  // Writable copies on every call: the library takes the names as char*, and
  // the codes are looked up afresh each time.
  char subject_names[kSubjectRoles][kRoleNameSize] = {"agent", "experiencer",
                                                      "relevant", "existent"};
  char object_names[kObjectRoles][kRoleNameSize] = {
      "patient", "target",         "content",
      "partner", "PatientProduct", "PatientContent"};

  unsigned short subject_roles[kSubjectRoles];
  unsigned short object_roles[kObjectRoles];
  for (int i = 0; i < kSubjectRoles; ++i) {
    subject_roles[i] = TaxApi.Get_Sememe_Code(subject_names[i]);
  }
  for (int i = 0; i < kObjectRoles; ++i) {
    object_roles[i] = TaxApi.Get_Sememe_Code(object_names[i]);
  }

  // A pair test decides by the first of its four searches of `a` that finds
  // a node; when none of them finds one it is false without any library
  // call. So a pair whose two roles `a` holds neither directly nor embedded
  // cannot hold, and is passed over: this searches `a` twice per role instead
  // of up to four times per pair, with the same result and the same library
  // calls in the same order.
  auto holds = [this, a](unsigned short role) {
    return FindSpecialDomain1(a, role) != 0 ||
           FindSpecialDomain2(a, role) != 0;
  };
  bool subject_in_a[kSubjectRoles];
  bool object_in_a[kObjectRoles];
  for (int i = 0; i < kSubjectRoles; ++i) {
    subject_in_a[i] = holds(subject_roles[i]);
  }
  for (int i = 0; i < kObjectRoles; ++i) {
    object_in_a[i] = holds(object_roles[i]);
  }

  for (int s = 0; s < kSubjectRoles; ++s) {
    for (int o = 0; o < kObjectRoles; ++o) {
      if (!subject_in_a[s] && !object_in_a[o]) continue;
      if (CountSpecialDomain(a, b, subject_roles[s], object_roles[o])) {
        return true;
      }
    }
  }
  return false;
}

bool CTAVRIN_WS_API::CountSpecialDomain(const S_DEF* a, const S_DEF* b,
                                        unsigned short subject_role,
                                        unsigned short object_role) {
  // The first kind and direction that finds a node in `a` decides alone:
  // direct nodes before embedded ones, the subject role in `a` first.
  int node_a = FindSpecialDomain1(a, subject_role);
  if (node_a != 0) {
    return DirectNodesEqual(a, b, node_a, FindSpecialDomain1(b, object_role));
  }
  node_a = FindSpecialDomain1(a, object_role);
  if (node_a != 0) {
    return DirectNodesEqual(a, b, node_a, FindSpecialDomain1(b, subject_role));
  }
  node_a = FindSpecialDomain2(a, subject_role);
  if (node_a != 0) {
    return EmbeddedNodesAgree(a, b, node_a, FindSpecialDomain2(b, object_role));
  }
  node_a = FindSpecialDomain2(a, object_role);
  if (node_a != 0) {
    return EmbeddedNodesAgree(a, b, node_a,
                              FindSpecialDomain2(b, subject_role));
  }
  return false;
}

int CTAVRIN_WS_API::FindSpecialDomain1(const S_DEF* def, unsigned short role) {
  const int nodes = tavrin_ws::ReadableNodes(*def);
  for (int i = 1; i < nodes; ++i) {
    if (def->Node[i].Parent == 0 && def->Node[i].Role == role) return i;
  }
  return 0;
}

int CTAVRIN_WS_API::FindSpecialDomain2(const S_DEF* def, unsigned short role) {
  const int nodes = tavrin_ws::ReadableNodes(*def);
  for (int host = 1; host < nodes; ++host) {
    const S_DEF_NODE& node = def->Node[host];
    if (node.Parent != 0 || node.Role != ROLE_NONE) continue;
    // NODE_NONE, like any index past the last node, means no children.
    int child = node.FirstChild;
    if (child == NODE_NONE || child >= nodes) continue;
    for (; child < nodes && def->Node[child].Parent == host; ++child) {
      if (def->Node[child].Role == role) return child;
    }
  }
  return 0;
}
