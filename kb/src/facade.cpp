// The eight facade operations over the installed knowledge base. Before a
// load they answer as for an empty knowledge base. Records passed in are
// read through the guarded walk of definition_tree.h, so no byte pattern
// makes them read outside a record or recurse without bound.
#include <cstring>

#include "Tavrin_Api.h"
#include "definition_tree.h"
#include "knowledge_base.h"
#include "tavrin_kb.h"

namespace {

using tavrin::kb::ChildrenOf;
using tavrin::kb::ChildRun;
using tavrin::kb::Current;
using tavrin::kb::KnowledgeBase;
using tavrin::kb::kUnknownCode;
using tavrin::kb::UsableNodes;

// Constant-initialised, so that a host's own static initialisers may already
// call Get_DEF.
constexpr S_DEF UnknownRecord() {
  S_DEF def{};
  def.NodeNum = 1;
  def.ItemNum = 1;
  def.Node[0] = {ROLE_NONE, kUnknownCode, NODE_NONE, NODE_NONE, 0, NODE_NONE};
  return def;
}
constexpr S_DEF kUnknownRecord = UnknownRecord();

bool InRange(const S_DEF& def, int node) {
  return node >= 0 && node < UsableNodes(def);
}

// Whether `specific` is `general` or lies below it. The unknown code is
// neither above nor below anything, itself included.
bool Subsumes(const KnowledgeBase* kb, unsigned short general,
              unsigned short specific) {
  if (general == kUnknownCode || specific == kUnknownCode) return false;
  if (general == specific) return true;
  if (kb == nullptr || !kb->IsConcept(specific)) return false;
  // The loader rejects hypernym cycles, so the walk ends.
  for (unsigned short c = kb->names[specific].hypernym; c != kUnknownCode;
       c = kb->names[c].hypernym) {
    if (c == general) return true;
  }
  return false;
}

// Def_Match: node x of `general` matches node y of `specific` when y's
// concept is x's or below it and x's children can be paired off with
// distinct children of y under equal roles, each pair matching in turn.
class Matcher {
 public:
  Matcher(const KnowledgeBase* kb, const S_DEF& general, const S_DEF& specific)
      : kb_(kb), a_(general), b_(specific) {
    std::memset(memo_, 0, sizeof memo_);
  }

  bool Match(int x, int y) {
    signed char& m = memo_[x][y];
    if (m == 0) {
      m = Subsumes(kb_, a_.Node[x].Sememe, b_.Node[y].Sememe) &&
                  ChildrenMatch(x, y)
              ? 1
              : -1;
    }
    return m > 0;
  }

 private:
  struct Pairing {
    ChildRun ca, cb;
    signed char owner[DEF_MAX_NODES];  // child of b -> child of a, or -1
    bool seen[DEF_MAX_NODES];
  };

  // Bipartite matching by augmenting paths; runs hold at most 63 nodes.
  bool ChildrenMatch(int x, int y) {
    Pairing p;
    p.ca = ChildrenOf(a_, x);
    p.cb = ChildrenOf(b_, y);
    if (p.ca.size() > p.cb.size()) return false;
    std::memset(p.owner, -1, sizeof p.owner);
    for (int i = p.ca.begin; i < p.ca.end; ++i) {
      std::memset(p.seen, 0, sizeof p.seen);
      if (!Augment(&p, i)) return false;
    }
    return true;
  }

  bool Augment(Pairing* p, int i) {
    for (int j = p->cb.begin; j < p->cb.end; ++j) {
      const int k = j - p->cb.begin;
      if (p->seen[k] || a_.Node[i].Role != b_.Node[j].Role || !Match(i, j)) {
        continue;
      }
      p->seen[k] = true;
      if (p->owner[k] < 0 || Augment(p, p->owner[k])) {
        p->owner[k] = static_cast<signed char>(i);
        return true;
      }
    }
    return false;
  }

  const KnowledgeBase* kb_;
  const S_DEF& a_;
  const S_DEF& b_;
  signed char memo_[DEF_MAX_NODES][DEF_MAX_NODES];  // 0 unknown, 1 yes, -1 no
};

// Def_Compare: equal concepts, and child runs of equal length whose nodes
// agree one by one in role and sub-tree. The start nodes' roles are not
// looked at.
bool SubtreesEqual(const S_DEF& a, int x, const S_DEF& b, int y) {
  const unsigned short sa = a.Node[x].Sememe;
  if (sa != b.Node[y].Sememe || sa == kUnknownCode) return false;
  const ChildRun ca = ChildrenOf(a, x);
  const ChildRun cb = ChildrenOf(b, y);
  if (ca.size() != cb.size()) return false;
  for (int k = 0; k < ca.size(); ++k) {
    const int i = ca.begin + k, j = cb.begin + k;
    if (a.Node[i].Role != b.Node[j].Role || !SubtreesEqual(a, i, b, j)) {
      return false;
    }
  }
  return true;
}

}  // namespace

const S_DEF* CTAVRIN_API_DIC::Get_DEF(TAVRIN_ULONG entry) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || entry >= kb->entries.size()) return &kUnknownRecord;
  return &kb->DefinitionOf(entry);
}

S_DEF* CTAVRIN_API_TAX::Get_Tax_Fram(unsigned short sememe) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || !kb->IsConcept(sememe)) return nullptr;
  const int frame = kb->names[sememe].nearest_frame;
  if (frame < 0) return nullptr;
  // The signature hands out a mutable pointer; callers only read it.
  return const_cast<S_DEF*>(&kb->records[frame]);
}

int CTAVRIN_API_TAX::Def_Match(const S_DEF* a, const S_DEF* b, int node_a,
                               int node_b) {
  if (a == nullptr || b == nullptr || !InRange(*a, node_a) ||
      !InRange(*b, node_b)) {
    return -1;
  }
  Matcher matcher(Current(), *a, *b);
  return matcher.Match(node_a, node_b) ? 0 : -1;
}

unsigned short CTAVRIN_API_TAX::Get_Sememe_Code(char* gbk_name) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || gbk_name == nullptr) return kUnknownCode;
  // Length and hash in one pass over the zero-ended bytes.
  std::uint32_t hash = tavrin::kb::kHashSeed;
  std::size_t size = 0;
  for (; gbk_name[size] != '\0'; ++size) {
    hash = tavrin::kb::HashStep(hash, gbk_name[size]);
  }
  const std::uint32_t code =
      kb->by_gbk.FindHashed(std::string_view(gbk_name, size), hash);
  return code == tavrin::kb::NameMap::kMissing
             ? kUnknownCode
             : static_cast<unsigned short>(code);
}

unsigned short* CTAVRIN_API_TAX::Get_HypernymPath(unsigned short sememe,
                                                  unsigned short* path) {
  if (path == nullptr) return path;
  const KnowledgeBase* kb = Current();
  int length = 0;
  if (kb != nullptr && kb->IsConcept(sememe)) {
    for (unsigned short c = sememe;
         c != kUnknownCode && length < HYPERNYM_PATH_MAX - 1;
         c = kb->names[c].hypernym) {
      path[length++] = c;
    }
  }
  path[length] = PATH_END;
  return path;
}

int CTAVRIN_API_TAX::Def_Compare(const S_DEF* a, const S_DEF* b, int node_a,
                                 int node_b) {
  if (a == nullptr || b == nullptr || !InRange(*a, node_a) ||
      !InRange(*b, node_b)) {
    return 1;
  }
  return SubtreesEqual(*a, node_a, *b, node_b) ? 0 : 1;
}

void CTAVRIN_API_TAX::Def_Sort(S_DEF* def) {
  if (def != nullptr) tavrin::kb::Canonicalize(def);
}

TAVRIN_ULONG CTAVRIN_API_DIS::GetUnitNum() {
  const KnowledgeBase* kb = Current();
  return kb == nullptr ? 0 : static_cast<TAVRIN_ULONG>(kb->entries.size());
}
