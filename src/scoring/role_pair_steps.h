// Role-pair test steps: the searches for role nodes and the decision of the
// pairs once the searches are made. Shared by the library's role-pair
// members, which search on every call, and the host's precomputed scorer,
// which searches each entry once.
#ifndef TAVRIN_SRC_SCORING_ROLE_PAIR_STEPS_H_
#define TAVRIN_SRC_SCORING_ROLE_PAIR_STEPS_H_

#include "Tavrin_Def.h"
#include "record_bounds.h"

namespace tavrin_ws {

// The subject roles, then the object roles, of the pairs tested; every
// subject role is paired with every object role, subject outermost.
constexpr int kSubjectRoles = 4;
constexpr int kObjectRoles = 6;
constexpr int kPairRoles = kSubjectRoles + kObjectRoles;
constexpr int kRoleNameSize = 16;
constexpr char kPairRoleNames[kPairRoles][kRoleNameSize] = {
    "agent",   "experiencer", "relevant",       "existent",
    "patient", "target",      "content",        "partner",
    "PatientProduct", "PatientContent"};

// First top-level node with the given role, 0 when none.
inline int FindDirectRoleNode(const S_DEF& def, unsigned short role) {
  const int nodes = ReadableNodes(def);
  for (int i = 1; i < nodes; ++i) {
    if (def.Node[i].Parent == 0 && def.Node[i].Role == role) return i;
  }
  return 0;
}

// First child with the given role of a top-level node without a role (a
// host), 0 when none.
inline int FindEmbeddedRoleNode(const S_DEF& def, unsigned short role) {
  const int nodes = ReadableNodes(def);
  for (int host = 1; host < nodes; ++host) {
    const S_DEF_NODE& node = def.Node[host];
    if (node.Parent != 0 || node.Role != ROLE_NONE) continue;
    // NODE_NONE, like any index past the last node, means no children.
    int child = node.FirstChild;
    if (child == NODE_NONE || child >= nodes) continue;
    for (; child < nodes && def.Node[child].Parent == host; ++child) {
      if (def.Node[child].Role == role) return child;
    }
  }
  return 0;
}

// What the two searches find for one role in one definition.
struct RoleNodes {
  unsigned char direct = 0;    // FindDirectRoleNode
  unsigned char embedded = 0;  // FindEmbeddedRoleNode
};

inline RoleNodes FindRoleNodes(const S_DEF& def, unsigned short role) {
  RoleNodes found;
  found.direct = static_cast<unsigned char>(FindDirectRoleNode(def, role));
  found.embedded = static_cast<unsigned char>(FindEmbeddedRoleNode(def, role));
  return found;
}

// Embedded role nodes agree when their hosts and they themselves carry the
// same sememes; nothing below them is looked at.
inline bool EmbeddedNodesAgree(const S_DEF& a, const S_DEF& b, int node_a,
                               int node_b) {
  if (node_b == 0) return false;
  const S_DEF_NODE& in_a = a.Node[node_a];
  const S_DEF_NODE& in_b = b.Node[node_b];
  if (a.Node[in_a.Parent].Sememe != b.Node[in_b.Parent].Sememe) return false;
  return in_a.Sememe == in_b.Sememe;
}

// One subject role and one object role: the first kind and direction that
// finds a node in `a` decides alone, direct nodes before embedded ones, the
// subject role in `a` first. Direct nodes are compared as whole sub-trees by
// `library_compare` (the knowledge-base library's Def_Compare, 0 for equal),
// called at most once and only when `b` holds the opposite direct node.
template <class Compare>
bool OneRolePairHolds(const S_DEF& a, const S_DEF& b, RoleNodes a_subject,
                      RoleNodes a_object, RoleNodes b_subject,
                      RoleNodes b_object, Compare&& library_compare) {
  if (a_subject.direct != 0) {
    return b_object.direct != 0 &&
           library_compare(a_subject.direct, b_object.direct) == 0;
  }
  if (a_object.direct != 0) {
    return b_subject.direct != 0 &&
           library_compare(a_object.direct, b_subject.direct) == 0;
  }
  if (a_subject.embedded != 0) {
    return EmbeddedNodesAgree(a, b, a_subject.embedded, b_object.embedded);
  }
  if (a_object.embedded != 0) {
    return EmbeddedNodesAgree(a, b, a_object.embedded, b_subject.embedded);
  }
  return false;
}

// Every pair in order, until one holds. `in_a` and `in_b` are the searches
// of the kPairRoles roles, in the order of kPairRoleNames.
template <class Compare>
bool AnyRolePairHolds(const S_DEF& a, const S_DEF& b, const RoleNodes* in_a,
                      const RoleNodes* in_b, Compare&& library_compare) {
  for (int s = 0; s < kSubjectRoles; ++s) {
    for (int o = kSubjectRoles; o < kPairRoles; ++o) {
      if (OneRolePairHolds(a, b, in_a[s], in_a[o], in_b[s], in_b[o],
                           library_compare)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_SCORING_ROLE_PAIR_STEPS_H_
