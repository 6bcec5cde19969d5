// Threads whose name buffers all fall on one slot of Get_Sememe_Code's
// cache, so that every call races with the others' writes of that slot: a
// reader that took fields of two different writes (a torn read) would answer
// one thread's name with another's code. Run under ThreadSanitizer by
// scripts/test-all, which also checks the slot's ordering.
#include "sememe_code_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Tavrin_Api.h"
#include "tavrin_kb.h"

namespace tavrin::kb {
namespace {

TEST(SememeCacheStressTest, ThreadsSharingOneSlotGetTheirOwnCodes) {
  const Status loaded = LoadFile(TAVRIN_KB_TEST_DATA "/small.kb");
  ASSERT_TRUE(loaded.ok) << loaded.message;
  // Names of small.kb of several lengths, each its own code.
  const char* const names[] = {"agent",     "patient",   "MaterialOf",
                               "physician", "CoEvent",   "adjunct",
                               "thing",     "neg|\xB7\xF1"};
  constexpr int kThreads = sizeof names / sizeof names[0];
  CTAVRIN_API_TAX tax;
  unsigned short codes[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    char copy[32];
    std::strcpy(copy, names[t]);
    codes[t] = tax.Get_Sememe_Code(copy);
    ASSERT_NE(codes[t], kUnknownCode) << names[t];
  }

  // Buffers 32 bytes apart in one arena until kThreads of them share the
  // slot of the first.
  constexpr std::size_t kArena = 8 << 20;
  std::unique_ptr<char[]> arena(new char[kArena]);
  std::vector<char*> buffers;
  const sememe_cache::Slot* shared = nullptr;
  for (std::size_t at = 0; at + 32 <= kArena && buffers.size() < kThreads;
       at += 32) {
    char* buffer = arena.get() + at;
    const sememe_cache::Slot* slot =
        &sememe_cache::SlotOf(reinterpret_cast<std::uintptr_t>(buffer));
    if (shared == nullptr) shared = slot;
    if (slot == shared) buffers.push_back(buffer);
  }
  ASSERT_EQ(buffers.size(), static_cast<std::size_t>(kThreads));

  // All threads start together, so that their calls overlap.
  std::vector<long> wrong(kThreads, 0);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    std::strcpy(buffers[t], names[t]);
    threads.emplace_back([&, t] {
      CTAVRIN_API_TAX own;
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < 3000000; ++i) {
        if (own.Get_Sememe_Code(buffers[t]) != codes[t]) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(wrong[t], 0) << "thread " << t << " (" << names[t] << ")";
  }
  Unload();
}

}  // namespace
}  // namespace tavrin::kb
