// The word table of an image is read in place, so its slots are whatever
// the file held: a look-up must end however they are filled. The loader
// refuses a table with no free slot, but bytes can change after the check
// (a table that is not the process's own), and a look-up of an unknown word
// in a full table went round it for ever.
#include "word_index.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tavrin::kb {
namespace {

// `find` on another thread; a look-up that has not ended after a few
// seconds never will, and the test process cannot stop that thread.
EntryList FindOrGiveUp(const WordIndex& index, std::string_view word) {
  auto found = std::async(std::launch::async,
                          [&] { return index.Find(word); });
  if (found.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the look-up of '" << word << "' does not end";
    std::_Exit(1);
  }
  return found.get();
}

TEST(WordTableTest, LookUpsEndInAFullTable) {
  const std::vector<std::string_view> words = {"car", "bus", "dog", "cat"};
  WordIndex built;
  built.Build(words, {0, 1, 2, 3, 3});
  std::vector<WordIndex::Slot> slots(built.slots().data(),
                                     built.slots().data() + built.slots().size());
  const std::vector<TAVRIN_ULONG> records(
      built.records().data(), built.records().data() + built.records().size());
  WordIndex index;
  std::vector<bool> starts;
  ASSERT_TRUE(index.Use(slots.data(), slots.size(), records.data(),
                        records.size(), 5, &starts));
  // Every free slot now names a word, with a hash no word has.
  WordIndex::Slot used{};
  for (const WordIndex::Slot& slot : slots) {
    if (slot.record_plus_one != 0) used = slot;
  }
  ASSERT_NE(used.record_plus_one, 0u);
  for (WordIndex::Slot& slot : slots) {
    if (slot.record_plus_one == 0) slot = {used.hash ^ 0x5A5A5A5Au, used.record_plus_one};
  }
  EXPECT_EQ(FindOrGiveUp(index, "zebra").size, 0u);
  EXPECT_EQ(FindOrGiveUp(index, "").size, 0u);
  // The words whose slots are left still answer.
  const EntryList cat = FindOrGiveUp(index, "cat");
  ASSERT_EQ(cat.size, 2u);
  EXPECT_EQ(cat[0], 3u);
  EXPECT_EQ(cat[1], 4u);
}

}  // namespace
}  // namespace tavrin::kb
