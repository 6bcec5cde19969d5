// Def_Match against a plain statement of what it decides, on many random
// definitions over a taxonomy of several roots: node x of the general record
// matches node y of the specific one when y's concept is x's or lies below
// it, and x's children go to distinct children of y under equal roles, each
// pair matching in turn. The reference tries every assignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kb_test_support.h"

namespace tavrin::kb {
namespace {

using testing::CodeOf;
using testing::DefOf;
using testing::MustLoad;

constexpr int kConcepts = 9;
constexpr int kRoles = 3;
constexpr int kEntries = 300;

struct Fixture {
  std::vector<int> parent;  // by concept index; -1 for a root
  std::map<unsigned short, int> concept_of_code;
};

bool ReferenceSubsumes(const Fixture& f, unsigned short general,
                       unsigned short specific) {
  const auto g = f.concept_of_code.find(general);
  const auto s = f.concept_of_code.find(specific);
  if (g == f.concept_of_code.end() || s == f.concept_of_code.end()) {
    return false;
  }
  for (int c = s->second; c >= 0; c = f.parent[c]) {
    if (c == g->second) return true;
  }
  return false;
}

std::vector<int> Children(const S_DEF& def, int node) {
  std::vector<int> children;
  for (int i = 1; i < def.NodeNum; ++i) {
    if (def.Node[i].Parent == node) children.push_back(i);
  }
  return children;
}

bool ReferenceMatch(const Fixture& f, const S_DEF& a, int x, const S_DEF& b,
                    int y);

// Whether children ca[k...] can go to distinct unused members of cb.
bool Assign(const Fixture& f, const S_DEF& a, const std::vector<int>& ca,
            std::size_t k, const S_DEF& b, const std::vector<int>& cb,
            std::vector<bool>* used) {
  if (k == ca.size()) return true;
  for (std::size_t j = 0; j < cb.size(); ++j) {
    if ((*used)[j] || a.Node[ca[k]].Role != b.Node[cb[j]].Role ||
        !ReferenceMatch(f, a, ca[k], b, cb[j])) {
      continue;
    }
    (*used)[j] = true;
    if (Assign(f, a, ca, k + 1, b, cb, used)) return true;
    (*used)[j] = false;
  }
  return false;
}

bool ReferenceMatch(const Fixture& f, const S_DEF& a, int x, const S_DEF& b,
                    int y) {
  if (!ReferenceSubsumes(f, a.Node[x].Sememe, b.Node[y].Sememe)) return false;
  const std::vector<int> ca = Children(a, x);
  const std::vector<int> cb = Children(b, y);
  std::vector<bool> used(cb.size(), false);
  return Assign(f, a, ca, 0, b, cb, &used);
}

// Random trees whose children often share roles and related concepts, so
// that the pairing has choices to get wrong.
Fixture LoadRandomKb(std::mt19937* random) {
  Fixture f;
  std::string text = "role";
  for (int r = 0; r < kRoles; ++r) text += " r" + std::to_string(r);
  text += "\n";
  for (int c = 0; c < kConcepts; ++c) {
    const int parent =
        c < 3 ? -1 : static_cast<int>((*random)() % static_cast<unsigned>(c));
    f.parent.push_back(parent);
    text += "concept c" + std::to_string(c) +
            (parent < 0 ? "" : " : c" + std::to_string(parent)) + "\n";
  }
  for (int e = 0; e < kEntries; ++e) {
    const int nodes = 1 + static_cast<int>((*random)() % 7);
    std::vector<std::vector<int>> children(nodes);
    std::vector<std::string> label(nodes);
    for (int i = 0; i < nodes; ++i) {
      // Mostly under the root and under one role: sibling runs with
      // several candidates for one partner.
      if (i > 0) {
        const bool under_root = (*random)() % 3 != 0;
        children[under_root ? 0 : (*random)() % static_cast<unsigned>(i)]
            .push_back(i);
      }
      const int role = (*random)() % 2 == 0
                           ? 0
                           : static_cast<int>((*random)() % (kRoles + 1));
      label[i] = (i == 0 || role == kRoles ? "" : "r" + std::to_string(role) +
                                                      ": ") +
                 "c" + std::to_string((*random)() % kConcepts);
    }
    // Written depth first from the root.
    std::vector<std::string> out(nodes);
    for (int i = nodes - 1; i >= 0; --i) {
      out[i] = label[i];
      if (!children[i].empty()) {
        out[i] += " (";
        for (std::size_t k = 0; k < children[i].size(); ++k) {
          out[i] += (k ? ", " : "") + out[children[i][k]];
        }
        out[i] += ")";
      }
    }
    text += "entry w" + std::to_string(e) + " n = " + out[0] + "\n";
  }
  MustLoad(text);
  for (int c = 0; c < kConcepts; ++c) {
    f.concept_of_code[CodeOf("c" + std::to_string(c))] = c;
  }
  return f;
}

TEST(DefMatchTest, AgreesWithTryingEveryAssignment) {
  CTAVRIN_API_TAX tax;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const Fixture f = LoadRandomKb(&random);
    std::vector<const S_DEF*> defs;
    for (int e = 0; e < kEntries; ++e) {
      defs.push_back(DefOf("w" + std::to_string(e)));
    }
    int matches = 0;
    for (const S_DEF* a : defs) {
      for (const S_DEF* b : defs) {
        const bool expected = ReferenceMatch(f, *a, 0, *b, 0);
        ASSERT_EQ(tax.Def_Match(a, b, 0, 0) >= 0, expected)
            << DefinitionText(static_cast<TAVRIN_ULONG>(
                   std::find(defs.begin(), defs.end(), a) - defs.begin()))
            << " against "
            << DefinitionText(static_cast<TAVRIN_ULONG>(
                   std::find(defs.begin(), defs.end(), b) - defs.begin()));
        matches += expected;
        // Start nodes inside the trees as well.
        const int x = static_cast<int>(random() % a->NodeNum);
        const int y = static_cast<int>(random() % b->NodeNum);
        ASSERT_EQ(tax.Def_Match(a, b, x, y) >= 0,
                  ReferenceMatch(f, *a, x, *b, y))
            << "nodes " << x << " and " << y;
      }
    }
    // The set must hold both answers in number, or it tests little.
    EXPECT_GT(matches, kEntries);
    EXPECT_LT(matches, kEntries * kEntries / 2);
  }
}

// A host that keeps the roots' places decides Def_Match's root test as
// Def_Match does: for every pair of codes of a random taxonomy (roles, a code
// past the names and the unknown code among them), PlaceSubsumes agrees with
// Def_Match on one-node records and, for concepts, with the reference; the
// same before any load.
TEST(DefMatchTest, TaxonomyPlacesDecideTheRootTestAsDefMatchDoes) {
  CTAVRIN_API_TAX tax;
  const auto one_node = [](unsigned short code) {
    S_DEF def{};
    def.NodeNum = 1;
    def.ItemNum = 1;
    def.Node[0] = {ROLE_NONE, code, NODE_NONE, NODE_NONE, 0, NODE_NONE};
    return def;
  };
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const Fixture f = LoadRandomKb(&random);
    std::vector<unsigned short> codes;
    for (unsigned short c = 0; c < kConcepts + kRoles + 2; ++c) {
      codes.push_back(c);
    }
    codes.push_back(kUnknownCode);
    codes.push_back(0xFFFF);
    int subsuming = 0;
    for (const unsigned short g : codes) {
      for (const unsigned short s : codes) {
        const S_DEF general = one_node(g);
        const S_DEF specific = one_node(s);
        const bool places =
            PlaceSubsumes(TaxonomyPlaceOf(g), TaxonomyPlaceOf(s));
        ASSERT_EQ(places, tax.Def_Match(&general, &specific, 0, 0) >= 0)
            << g << " over " << s;
        if (f.concept_of_code.count(g) != 0 &&
            f.concept_of_code.count(s) != 0) {
          ASSERT_EQ(places, ReferenceSubsumes(f, g, s)) << g << " over " << s;
          subsuming += places;
        }
      }
    }
    EXPECT_GT(subsuming, kConcepts);  // more than each concept over itself
  }
  Unload();
  for (const unsigned short code : {0, 5, int{kUnknownCode}}) {
    const S_DEF def = one_node(code);
    EXPECT_EQ(PlaceSubsumes(TaxonomyPlaceOf(code), TaxonomyPlaceOf(code)),
              tax.Def_Match(&def, &def, 0, 0) >= 0);
  }
}

}  // namespace
}  // namespace tavrin::kb
