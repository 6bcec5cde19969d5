#include "definition_tree.h"

#include <cstring>

namespace tavrin::kb {
namespace {

constexpr unsigned char kNone = NODE_NONE;

// Working state of one canonicalisation; all fixed-size, no allocation.
struct Forest {
  const S_DEF_NODE* node;  // the nodes as they came in
  int n;
  unsigned char parent[DEF_MAX_NODES];
  bool kept[DEF_MAX_NODES];
  unsigned char children[DEF_MAX_NODES][DEF_MAX_NODES];
  unsigned char child_count[DEF_MAX_NODES];
};

// Total order on sub-trees whose child lists are already sorted.
int CompareSubtrees(const Forest& f, int x, int y) {
  const S_DEF_NODE& a = f.node[x];
  const S_DEF_NODE& b = f.node[y];
  if (a.Role != b.Role) return a.Role < b.Role ? -1 : 1;
  if (a.Sememe != b.Sememe) return a.Sememe < b.Sememe ? -1 : 1;
  const int na = f.child_count[x];
  const int nb = f.child_count[y];
  for (int i = 0; i < na && i < nb; ++i) {
    // Depth is bounded: the forest is acyclic (see MarkKept).
    const int c = CompareSubtrees(f, f.children[x][i], f.children[y][i]);
    if (c != 0) return c;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

// Keeps the nodes whose Parent chain reaches slot 0.
void MarkKept(Forest* f) {
  enum : unsigned char { kUnknown, kVisiting, kKept, kDropped };
  unsigned char state[DEF_MAX_NODES];
  std::memset(state, kUnknown, sizeof state);
  state[0] = kKept;
  for (int i = 1; i < f->n; ++i) {
    int chain[DEF_MAX_NODES];
    int length = 0;
    int j = i;
    unsigned char result = kDropped;
    while (true) {
      if (state[j] == kKept) {
        result = kKept;
        break;
      }
      if (state[j] != kUnknown) break;  // a cycle or a dropped node
      state[j] = kVisiting;
      chain[length++] = j;
      const unsigned char p = f->node[j].Parent;
      if (p >= f->n || p == j) break;
      j = p;
    }
    for (int k = 0; k < length; ++k) state[chain[k]] = result;
  }
  for (int i = 0; i < f->n; ++i) {
    f->kept[i] = state[i] == kKept;
    f->parent[i] = i == 0 ? kNone : f->node[i].Parent;
  }
}

// Whether the slots already stand in canonical order: every Parent before
// its child and never falling (so slot order is breadth-first order), and
// siblings strictly rising by (Role, Sememe). Ties need the sub-tree
// comparison of the full path.
bool InCanonicalOrder(const S_DEF& def, int n) {
  for (int i = 1; i < n; ++i) {
    const S_DEF_NODE& node = def.Node[i];
    if (node.Parent >= i) return false;
    if (node.Link != kNone && (node.Link >= n || node.Link == i)) return false;
    if (i == 1) continue;
    const S_DEF_NODE& prev = def.Node[i - 1];
    if (prev.Parent > node.Parent) return false;
    if (prev.Parent == node.Parent &&
        (prev.Role > node.Role ||
         (prev.Role == node.Role && prev.Sememe >= node.Sememe))) {
      return false;
    }
  }
  return true;
}

// Canonical form of a record whose slots are in canonical order: only the
// derived fields change.
void FinishInPlace(S_DEF* def, int n, bool clear_unused) {
  int roles = 0;
  for (int i = 0; i < n; ++i) {
    S_DEF_NODE& node = def->Node[i];
    if (i == 0) {
      node.Parent = kNone;
      node.Level = 0;
    } else {
      node.Level = static_cast<unsigned char>(def->Node[node.Parent].Level + 1);
    }
    node.FirstChild = kNone;
    if (node.Role != ROLE_NONE) ++roles;
  }
  if (def->Node[0].Link != kNone &&
      (def->Node[0].Link >= n || def->Node[0].Link == 0)) {
    def->Node[0].Link = kNone;
  }
  // Parents rise with the slots, so the first child met is the first child.
  for (int i = n - 1; i >= 1; --i) {
    def->Node[def->Node[i].Parent].FirstChild = static_cast<unsigned char>(i);
  }
  if (clear_unused) {
    std::memset(&def->Node[n], 0, sizeof(S_DEF_NODE) * (DEF_MAX_NODES - n));
  }
  def->NodeNum = static_cast<unsigned char>(n);
  def->ItemNum = static_cast<unsigned char>(n + roles);
}

// Whether every node but the root hangs directly from the root, the shape
// of most definitions: then the root's run is the whole order.
bool IsFlat(const S_DEF& def, int n) {
  for (int i = 1; i < n; ++i) {
    if (def.Node[i].Parent != 0) return false;
  }
  return true;
}

// Canonical form of a flat tree, as the general way below makes it: the
// children sorted stably by Role, then Sememe (leaves have no sub-tree to
// tell them apart further), links renumbered along.
void SortFlat(S_DEF* def, int n, bool clear_unused) {
  S_DEF_NODE source[DEF_MAX_NODES];
  std::memcpy(source, def->Node, sizeof(S_DEF_NODE) * n);
  unsigned char order[DEF_MAX_NODES];
  order[0] = 0;
  for (int i = 1; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(i);
    const S_DEF_NODE& b = source[x];
    int j = i - 1;
    while (j >= 1) {
      const S_DEF_NODE& a = source[order[j]];
      if (a.Role < b.Role || (a.Role == b.Role && a.Sememe <= b.Sememe)) break;
      order[j + 1] = order[j];
      --j;
    }
    order[j + 1] = x;
  }
  unsigned char new_index[DEF_MAX_NODES];
  for (int t = 0; t < n; ++t) new_index[order[t]] = static_cast<unsigned char>(t);
  for (int t = 0; t < n; ++t) {
    const int old = order[t];
    S_DEF_NODE& out = def->Node[t];
    out = source[old];
    const unsigned char link = source[old].Link;
    out.Link = link < n && link != old ? new_index[link] : kNone;
    out.Parent = t == 0 ? kNone : 0;
  }
  FinishInPlace(def, n, clear_unused);
}

}  // namespace

ChildRun ChildrenOf(const S_DEF& def, int node) {
  const int n = UsableNodes(def);
  ChildRun run;
  if (node < 0 || node >= n) return run;
  const int first = def.Node[node].FirstChild;
  if (first == kNone || first <= node || first >= n) return run;
  run.begin = run.end = first;
  while (run.end < n && def.Node[run.end].Parent == node) ++run.end;
  return run;
}

void Canonicalize(S_DEF* def, bool clear_unused) {
  if (def->NodeNum <= 1) {
    // The root alone: only its structure fields and the unused slots.
    S_DEF_NODE root = def->Node[0];
    root.Parent = kNone;
    root.Link = kNone;
    root.Level = 0;
    root.FirstChild = kNone;
    if (clear_unused) std::memset(def->Node, 0, sizeof def->Node);
    def->Node[0] = root;
    def->NodeNum = 1;
    def->ItemNum = root.Role == ROLE_NONE ? 1 : 2;
    return;
  }
  const int usable = UsableNodes(*def);
  if (InCanonicalOrder(*def, usable)) {
    FinishInPlace(def, usable, clear_unused);
    return;
  }
  if (IsFlat(*def, usable)) {
    SortFlat(def, usable, clear_unused);
    return;
  }
  Forest f;
  f.n = usable == 0 ? 1 : usable;
  // Only the slots in use are copied: the record is rewritten in place.
  S_DEF_NODE source[DEF_MAX_NODES];
  std::memcpy(source, def->Node, sizeof(S_DEF_NODE) * f.n);
  f.node = source;
  MarkKept(&f);

  std::memset(f.child_count, 0, sizeof f.child_count);
  for (int i = 1; i < f.n; ++i) {
    if (!f.kept[i]) continue;
    const int p = f.parent[i];
    f.children[p][f.child_count[p]++] = static_cast<unsigned char>(i);
  }

  // Breadth-first over the unsorted lists: deeper nodes come later, so in
  // reverse order every child list is sorted before its parent's is.
  unsigned char order[DEF_MAX_NODES];
  int count = 0;
  order[count++] = 0;
  for (int k = 0; k < count; ++k) {
    const int v = order[k];
    for (int c = 0; c < f.child_count[v]; ++c)
      order[count++] = f.children[v][c];
  }
  for (int k = count - 1; k >= 0; --k) {
    const int v = order[k];
    unsigned char* list = f.children[v];
    // Insertion sort: stable, and runs are short.
    for (int i = 1; i < f.child_count[v]; ++i) {
      const unsigned char x = list[i];
      int j = i - 1;
      while (j >= 0 && CompareSubtrees(f, list[j], x) > 0) {
        list[j + 1] = list[j];
        --j;
      }
      list[j + 1] = x;
    }
  }

  // Number breadth-first along the sorted lists.
  unsigned char new_index[DEF_MAX_NODES];
  std::memset(new_index, kNone, sizeof new_index);
  count = 0;
  order[count++] = 0;
  new_index[0] = 0;
  for (int k = 0; k < count; ++k) {
    const int v = order[k];
    for (int c = 0; c < f.child_count[v]; ++c) {
      const unsigned char child = f.children[v][c];
      new_index[child] = static_cast<unsigned char>(count);
      order[count++] = child;
    }
  }

  int roles = 0;
  for (int t = 0; t < count; ++t) {
    const int old = order[t];
    const S_DEF_NODE& in = source[old];
    S_DEF_NODE& out = def->Node[t];
    out.Role = in.Role;
    out.Sememe = in.Sememe;
    if (t == 0) {
      out.Parent = kNone;
      out.Level = 0;
    } else {
      out.Parent = new_index[f.parent[old]];
      out.Level = static_cast<unsigned char>(def->Node[out.Parent].Level + 1);
    }
    out.FirstChild =
        f.child_count[old] == 0 ? kNone : new_index[f.children[old][0]];
    const unsigned char link = in.Link;
    out.Link =
        link < f.n && link != old && f.kept[link] ? new_index[link] : kNone;
    if (in.Role != ROLE_NONE) ++roles;
  }
  if (clear_unused) std::memset(&def->Node[count], 0,
              sizeof(S_DEF_NODE) * (DEF_MAX_NODES - count));
  def->NodeNum = static_cast<unsigned char>(count);
  def->ItemNum = static_cast<unsigned char>(count + roles);
}

}  // namespace tavrin::kb
