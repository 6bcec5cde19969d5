// Definition records built in code for unit tests, written as the tables of
// nodes they stand for: (Role, Sememe, Parent, FirstChild[, Link]).
#ifndef TAVRIN_TESTS_DOUBLE_DEF_BUILDER_H_
#define TAVRIN_TESTS_DOUBLE_DEF_BUILDER_H_

#include <initializer_list>

#include "Tavrin_Def.h"

namespace tavrin_test {

constexpr unsigned short kNoRole = ROLE_NONE;
constexpr unsigned char kNoNode = NODE_NONE;

struct NodeSpec {
  unsigned short role;
  unsigned short sememe;
  unsigned char parent;
  unsigned char first_child;
  unsigned char link = NODE_NONE;
};

// A record with these nodes in slots 0, 1, ...; ItemNum counted, Level taken
// from the parent chain (0 where the chain is broken), everything else zero.
inline S_DEF MakeDef(std::initializer_list<NodeSpec> nodes) {
  S_DEF def{};
  int n = 0;
  for (const NodeSpec& spec : nodes) {
    if (n == DEF_MAX_NODES) break;
    S_DEF_NODE& node = def.Node[n];
    node.Role = spec.role;
    node.Sememe = spec.sememe;
    node.Parent = spec.parent;
    node.Link = spec.link;
    node.FirstChild = spec.first_child;
    ++n;
  }
  def.NodeNum = static_cast<unsigned char>(n);
  int items = 0;
  for (int i = 0; i < n; ++i) {
    items += def.Node[i].Role == ROLE_NONE ? 1 : 2;
    int level = 0;
    int at = i;
    while (level <= DEF_MAX_NODES && def.Node[at].Parent < n) {
      at = def.Node[at].Parent;
      ++level;
    }
    def.Node[i].Level = level > DEF_MAX_NODES ? 0 : level;
  }
  def.ItemNum = static_cast<unsigned char>(items);
  return def;
}

// A root alone.
inline S_DEF RootOnly(unsigned short sememe) {
  return MakeDef({{kNoRole, sememe, kNoNode, kNoNode}});
}

}  // namespace tavrin_test

#endif  // TAVRIN_TESTS_DOUBLE_DEF_BUILDER_H_
