// Helpers shared by the tests of the knowledge-base library.
#ifndef TAVRIN_TESTS_KB_KB_TEST_SUPPORT_H_
#define TAVRIN_TESTS_KB_KB_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Tavrin_Api.h"
#include "tavrin_kb.h"

namespace tavrin::kb::testing {

// Loads `text` as "t.kb" and fails the test when it does not load.
inline void MustLoad(std::string_view text) {
  const Status status = LoadText(text, "t.kb");
  ASSERT_TRUE(status.ok) << status.message;
}

// The entry number of a word with one entry; fails the test otherwise.
inline TAVRIN_ULONG Entry(const char* word) {
  const auto entries = FindEntries(word);
  EXPECT_EQ(entries.size(), 1u) << word;
  return entries.empty() ? 0 : entries[0];
}

// Loads the small knowledge base of tests/kb/data and writes its synset
// index as Tavrin_Synset.idx into the current directory, with the index
// writer's warnings.
inline void LoadSmallKbAndWriteIndexHere(std::vector<std::string>* warnings) {
  const Status loaded = LoadFile(TAVRIN_KB_TEST_DATA "/small.kb");
  ASSERT_TRUE(loaded.ok) << loaded.message;
  const Status written = WriteSynsetIndex("Tavrin_Synset.idx", warnings);
  ASSERT_TRUE(written.ok) << written.message;
}

// Code of a UTF-8 name through the facade, which takes GBK bytes; only for
// ASCII names.
inline unsigned short CodeOf(const std::string& ascii_name) {
  CTAVRIN_API_TAX tax;
  std::string copy = ascii_name;
  return tax.Get_Sememe_Code(copy.data());
}

// The definition of the only entry of `word`.
inline const S_DEF* DefOf(std::string_view word) {
  const auto entries = FindEntries(word);
  EXPECT_EQ(entries.size(), 1u) << word;
  CTAVRIN_API_DIC dic;
  return dic.Get_DEF(entries.empty() ? 0xFFFFFFFFu : entries[0]);
}

// Checks the canonical form independently of the code that makes it:
// breadth-first numbering, consecutive sibling runs in (Role, Sememe) order,
// Parent / FirstChild / Level consistent, links in range, ItemNum right,
// unused slots zero.
inline ::testing::AssertionResult IsCanonical(const S_DEF& def) {
  const int n = def.NodeNum;
  if (n < 1 || n > DEF_MAX_NODES) {
    return ::testing::AssertionFailure() << "NodeNum " << n;
  }
  const S_DEF_NODE& root = def.Node[0];
  if (root.Parent != NODE_NONE || root.Level != 0) {
    return ::testing::AssertionFailure() << "root Parent/Level";
  }
  int roles = 0;
  for (int i = 0; i < n; ++i) {
    const S_DEF_NODE& node = def.Node[i];
    if (node.Role != ROLE_NONE) ++roles;
    if (i > 0) {
      if (node.Parent >= i) {
        return ::testing::AssertionFailure()
               << "node " << i << " Parent " << int(node.Parent);
      }
      if (i > 1 && def.Node[i - 1].Parent > node.Parent) {
        return ::testing::AssertionFailure()
               << "node " << i << " not breadth-first";
      }
      if (node.Level != def.Node[node.Parent].Level + 1) {
        return ::testing::AssertionFailure() << "node " << i << " Level";
      }
      const S_DEF_NODE& prev = def.Node[i - 1];
      if (i > 1 && prev.Parent == node.Parent &&
          (prev.Role > node.Role ||
           (prev.Role == node.Role && prev.Sememe > node.Sememe))) {
        return ::testing::AssertionFailure()
               << "node " << i << " out of sibling order";
      }
    }
    // FirstChild: the first slot whose Parent is i.
    int first = NODE_NONE;
    for (int j = i + 1; j < n; ++j) {
      if (def.Node[j].Parent == i) {
        first = j;
        break;
      }
    }
    if (node.FirstChild != first) {
      return ::testing::AssertionFailure()
             << "node " << i << " FirstChild " << int(node.FirstChild)
             << ", expected " << first;
    }
    if (node.Link != NODE_NONE && (node.Link >= n || node.Link == i)) {
      return ::testing::AssertionFailure() << "node " << i << " Link";
    }
  }
  if (def.ItemNum != n + roles) {
    return ::testing::AssertionFailure()
           << "ItemNum " << int(def.ItemNum) << ", expected " << n + roles;
  }
  const unsigned char* bytes =
      reinterpret_cast<const unsigned char*>(&def.Node[n]);
  for (std::size_t k = 0; k < sizeof(S_DEF_NODE) * (DEF_MAX_NODES - n); ++k) {
    if (bytes[k] != 0) {
      return ::testing::AssertionFailure() << "unused slot byte not zero";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tavrin::kb::testing

#endif  // TAVRIN_TESTS_KB_KB_TEST_SUPPORT_H_
