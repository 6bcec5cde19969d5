// Aborts when a record is not in canonical form; the fuzz targets' oracle.
#ifndef TAVRIN_FUZZ_RECORD_CHECK_H_
#define TAVRIN_FUZZ_RECORD_CHECK_H_

#include <cstdio>
#include <cstdlib>

#include "Tavrin_Def.h"

// Unlike assert, this stays active when NDEBUG is defined.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
  }
}

inline void RequireCanonical(const S_DEF& def) {
  const int n = def.NodeNum;
  // Checked first because NodeNum bounds every index below.
  Require(n >= 1 && n <= DEF_MAX_NODES, "NodeNum in 1..64");
  Require(def.Node[0].Parent == NODE_NONE && def.Node[0].Level == 0, "root");
  int roles = 0;
  for (int i = 0; i < n; ++i) {
    const S_DEF_NODE& node = def.Node[i];
    if (node.Role != ROLE_NONE) ++roles;
    if (i > 0) {
      // This comes before Node[node.Parent] is read for the level check.
      Require(node.Parent < i, "parent before child");
      Require(i == 1 || def.Node[i - 1].Parent <= node.Parent, "breadth-first");
      Require(node.Level == def.Node[node.Parent].Level + 1, "Level");
      const S_DEF_NODE& prev = def.Node[i - 1];
      // Siblings ascend by Role, then by Sememe; exact duplicates may stand side by side.
      Require(i == 1 || prev.Parent != node.Parent || prev.Role < node.Role ||
                  (prev.Role == node.Role && prev.Sememe <= node.Sememe),
              "sibling order");
    }
    int first = NODE_NONE;
    // The first child is the lowest later index naming i as its parent, and a leaf must hold
    // NODE_NONE.
    for (int j = i + 1; j < n && first == NODE_NONE; ++j) {
      if (def.Node[j].Parent == i) first = j;
    }
    Require(node.FirstChild == first, "FirstChild");
    Require(node.Link == NODE_NONE || (node.Link < n && node.Link != i),
            "Link");
  }
  // Each node counts once and each role once more: three nodes, two with roles, give 5.
  Require(def.ItemNum == n + roles, "ItemNum");
}

#endif  // TAVRIN_FUZZ_RECORD_CHECK_H_
