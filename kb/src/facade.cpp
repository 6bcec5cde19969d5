// The eight facade operations over the installed knowledge base. Before a
// load they answer as for an empty knowledge base. Records passed in are
// read through the guarded walk of definition_tree.h, so no byte pattern
// makes them read outside a record or recurse without bound.
#include <cstdint>
#include <cstring>

#include "Tavrin_Api.h"
#include "definition_tree.h"
#include "knowledge_base.h"
#include "sememe_code_cache.h"
#include "tavrin_kb.h"

namespace {

using tavrin::kb::ChildrenOf;
using tavrin::kb::ChildRun;
using tavrin::kb::Current;
using tavrin::kb::KnowledgeBase;
using tavrin::kb::kUnknownCode;
using tavrin::kb::Taxon;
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

// Def_Match's test of two codes, through the places hosts see
// (TaxonomyPlaceOf), so that a host that reads them decides as this does.
bool Subsumes(const KnowledgeBase* kb, unsigned short general,
              unsigned short specific) {
  return tavrin::kb::PlaceSubsumes(tavrin::kb::PlaceIn(kb, general),
                                   tavrin::kb::PlaceIn(kb, specific));
}

int LowestBit(std::uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_ctzll(bits);
#else
  int k = 0;
  while ((bits & 1) == 0) {
    bits >>= 1;
    ++k;
  }
  return k;
#endif
}

// Def_Match: node x of `general` matches node y of `specific` when y's
// concept is x's or below it and x's children can be paired off with
// distinct children of y under equal roles, each pair matching in turn.
//
// A child pair (i, j) is only ever looked at from the pair of its parents,
// and every node has one parent, so no pair is decided twice and nothing
// needs remembering between pairs: the state is one row of candidates per
// node of `general` and one owner per node of `specific`, each written by
// the one pairing that uses it.
class Matcher {
 public:
  Matcher(const KnowledgeBase* kb, const S_DEF& general, const S_DEF& specific)
      : kb_(kb), a_(general), b_(specific) {}

  bool Match(int x, int y) {
    if (!Subsumes(kb_, a_.Node[x].Sememe, b_.Node[y].Sememe)) return false;
    const ChildRun ca = ChildrenOf(a_, x);
    if (ca.size() == 0) return true;
    const ChildRun cb = ChildrenOf(b_, y);
    if (ca.size() > cb.size()) return false;
    return ChildrenMatch(ca, cb);
  }

 private:
  // Bipartite matching by augmenting paths, child by child of `general`;
  // child i's candidates are found just before its path is sought, so the
  // pairing stops at the first child that cannot be placed. Runs hold at
  // most 63 nodes, so a 64-bit row holds one run's candidates.
  bool ChildrenMatch(ChildRun ca, ChildRun cb) {
    for (int j = cb.begin; j < cb.end; ++j) owner_[j] = -1;
    for (int i = ca.begin; i < ca.end; ++i) {
      std::uint64_t row = 0;
      for (int j = cb.begin; j < cb.end; ++j) {
        if (a_.Node[i].Role == b_.Node[j].Role && Match(i, j)) {
          row |= std::uint64_t{1} << (j - cb.begin);
        }
      }
      if (row == 0) return false;
      rows_[i] = row;
      std::uint64_t seen = 0;
      if (!Augment(i, cb.begin, &seen)) return false;
    }
    return true;
  }

  bool Augment(int i, int first_b, std::uint64_t* seen) {
    for (std::uint64_t left = rows_[i]; left != 0; left &= left - 1) {
      const int k = LowestBit(left);
      const std::uint64_t bit = std::uint64_t{1} << k;
      if ((*seen & bit) != 0) continue;
      *seen |= bit;
      const int j = first_b + k;
      if (owner_[j] < 0 || Augment(owner_[j], first_b, seen)) {
        owner_[j] = static_cast<signed char>(i);
        return true;
      }
    }
    return false;
  }

  const KnowledgeBase* kb_;
  const S_DEF& a_;
  const S_DEF& b_;
  std::uint64_t rows_[DEF_MAX_NODES];    // by node of a: candidates in b
  signed char owner_[DEF_MAX_NODES];     // by node of b: its node of a, or -1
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
  const int frame = kb->taxa[sememe].nearest_frame;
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
  unsigned short cached;
  if (tavrin::kb::CachedSememeCode(gbk_name, kb->generation, &cached)) {
    return cached;
  }
  const std::size_t size = std::strlen(gbk_name);
  const std::uint32_t found = kb->CodeOfGbk(std::string_view(gbk_name, size));
  const unsigned short code = found == tavrin::kb::GbkNameTable::kMissing
                                  ? kUnknownCode
                                  : static_cast<unsigned short>(found);
  tavrin::kb::RememberSememeCode(gbk_name, size, kb->generation, code);
  return code;
}

unsigned short* CTAVRIN_API_TAX::Get_HypernymPath(unsigned short sememe,
                                                  unsigned short* path) {
  if (path == nullptr) return path;
  const KnowledgeBase* kb = Current();
  int length = 0;
  if (kb != nullptr && kb->IsConcept(sememe)) {
    const Taxon& taxon = kb->taxa[sememe];
    length = taxon.path_length;
    // Four codes a step: paths are short, and a copy call of a size known
    // only now costs as much as the copy.
    const std::uint16_t* from = kb->paths.data() + taxon.path_offset;
    int i = 0;
    for (; i + 4 <= length; i += 4) {
      std::uint64_t four;
      std::memcpy(&four, from + i, sizeof four);
      std::memcpy(path + i, &four, sizeof four);
    }
    for (; i < length; ++i) path[i] = from[i];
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
