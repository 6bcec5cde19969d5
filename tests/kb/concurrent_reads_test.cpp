// The loaded knowledge base is immutable: any number of threads may use the
// facade at once (run under TAVRIN_SANITIZE=thread to check for races).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kb_test_support.h"

namespace tavrin::kb {
namespace {

// Everything a score asks of the library, folded into one number.
unsigned long Workout(TAVRIN_ULONG entries) {
  CTAVRIN_API_DIC dic;
  CTAVRIN_API_TAX tax;
  unsigned long sum = 0;
  for (int round = 0; round < 50; ++round) {
    for (TAVRIN_ULONG a = 0; a < entries; ++a) {
      const S_DEF* def_a = dic.Get_DEF(a);
      char agent[] = "agent";
      char neg[] = "\x6E\x65\x67\x7C\xB7\xF1";
      sum += tax.Get_Sememe_Code(agent) + tax.Get_Sememe_Code(neg);
      unsigned short path[HYPERNYM_PATH_MAX];
      tax.Get_HypernymPath(def_a->Node[0].Sememe, path);
      sum += path[0];
      sum += tax.Get_Tax_Fram(def_a->Node[0].Sememe) != nullptr;
      for (TAVRIN_ULONG b = 0; b < entries; ++b) {
        const S_DEF* def_b = dic.Get_DEF(b);
        sum += tax.Def_Match(def_a, def_b, 0, 0) >= 0;
        sum += tax.Def_Compare(def_a, def_b, 0, 0) == 0;
        S_DEF copy = *def_b;
        tax.Def_Sort(&copy);
        sum += copy.NodeNum;
      }
    }
  }
  return sum;
}

TEST(ConcurrentReadsTest, ThreadsSeeTheSameKnowledgeBase) {
  const Status loaded = LoadFile(TAVRIN_KB_TEST_DATA "/small.kb");
  ASSERT_TRUE(loaded.ok) << loaded.message;
  const TAVRIN_ULONG entries = CTAVRIN_API_DIS().GetUnitNum();
  const unsigned long expected = Workout(entries);
  std::vector<unsigned long> results(8, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] { results[t] = Workout(entries); });
  }
  for (std::thread& thread : threads) thread.join();
  for (unsigned long result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace tavrin::kb
