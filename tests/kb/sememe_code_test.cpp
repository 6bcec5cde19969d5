// Get_Sememe_Code remembers answers by the address of the name; whatever a
// buffer holds when it is asked again, the answer is that of its bytes now.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "kb_test_support.h"

namespace tavrin::kb {
namespace {

using testing::MustLoad;

struct NameCase {
  const char* bytes;  // GBK
  unsigned short code;
};

// Codes in tests/kb/data/small.kb: roles from 0, then concepts.
const NameCase kNames[] = {
    {"agent", 0},
    {"patient", 1},
    {"target", 2},
    {"CoEvent", 3},
    {"MaterialOf", 4},
    {"adjunct", 5},
    {"thing", 6},
    {"physician", 9},
    {"\x6E\x65\x67\x7C\xB7\xF1", 18},  // neg|否
    // Prefixes, extensions and near misses of those names.
    {"agen", kUnknownCode},
    {"agentX", kUnknownCode},
    {"Agent", kUnknownCode},
    {"patien", kUnknownCode},
    {"patient\x01", kUnknownCode},
    {"CoEventCoEvent", kUnknownCode},
    {"MaterialO", kUnknownCode},
    {"", kUnknownCode},
    {"a", kUnknownCode},
    {"\x6E\x65\x67\x7C\xB7", kUnknownCode},
    // Longer than what is remembered by address.
    {"a name of more than twenty-three bytes", kUnknownCode},
};

class SememeCodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Status status = LoadFile(TAVRIN_KB_TEST_DATA "/small.kb");
    ASSERT_TRUE(status.ok) << status.message;
  }
  CTAVRIN_API_TAX tax_;
};

TEST_F(SememeCodeTest, OneBufferHoldingOneNameAfterAnother) {
  // Every place in an aligned word, and every name after every other one at
  // that place: a remembered answer must never outlive the bytes it was for.
  alignas(64) char buffer[64];
  for (int offset = 0; offset < 16; ++offset) {
    char* name = buffer + offset;
    for (const NameCase& before : kNames) {
      for (const NameCase& after : kNames) {
        SCOPED_TRACE("offset " + std::to_string(offset) + ": '" +
                     before.bytes + "' then '" + after.bytes + "'");
        std::memset(buffer, 'x', sizeof buffer);
        std::strcpy(name, before.bytes);
        ASSERT_EQ(tax_.Get_Sememe_Code(name), before.code);
        ASSERT_EQ(tax_.Get_Sememe_Code(name), before.code);
        std::strcpy(name, after.bytes);
        ASSERT_EQ(tax_.Get_Sememe_Code(name), after.code);
        // Bytes after the zero end are no part of the name.
        name[std::strlen(after.bytes) + 1] ^= 0x5A;
        ASSERT_EQ(tax_.Get_Sememe_Code(name), after.code);
      }
    }
  }
}

TEST_F(SememeCodeTest, AnotherKnowledgeBaseAtTheSameAddressAnswersAnew) {
  char name[] = "agent";
  ASSERT_EQ(tax_.Get_Sememe_Code(name), 0);
  MustLoad("role patient agent\nconcept thing\nentry x n = thing\n");
  EXPECT_EQ(tax_.Get_Sememe_Code(name), 1);
  MustLoad("concept agent\nrole patient\nentry x n = agent\n");
  EXPECT_EQ(tax_.Get_Sememe_Code(name), 0);
  Unload();
  EXPECT_EQ(tax_.Get_Sememe_Code(name), kUnknownCode);
}

#if defined(__unix__)
TEST_F(SememeCodeTest, ShorterNameBeforeAPageThatCannotBeRead) {
  // A long name remembered across a page end, then at the same address a
  // shorter one that ends with the page (its own prefix, or another name),
  // with the next page made unreadable: the comparison must stop in time.
  const long page = sysconf(_SC_PAGESIZE);
  void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  char* second_page = static_cast<char*>(map) + page;
  for (int room = 1; room <= 9; ++room) {
    for (const std::string shorter : {"PatientContent", "patient"}) {
      const std::string now = shorter.substr(0, room - 1);
      SCOPED_TRACE("'" + now + "' in the last " + std::to_string(room) +
                   " bytes");
      ASSERT_EQ(mprotect(second_page, page, PROT_READ | PROT_WRITE), 0);
      char* name = second_page - room;
      std::strcpy(name, "PatientContent");
      ASSERT_EQ(tax_.Get_Sememe_Code(name), kUnknownCode);
      std::strcpy(name, now.c_str());
      ASSERT_EQ(mprotect(second_page, page, PROT_NONE), 0);
      EXPECT_EQ(tax_.Get_Sememe_Code(name),
                now == "patient" ? 1 : kUnknownCode);
    }
  }
  munmap(map, 2 * page);
}
#endif

TEST_F(SememeCodeTest, ThreadsAskingThroughTheirOwnAndSharedSlots) {
  // Each thread's buffers at addresses of its own, rewritten with other
  // names between calls; slots are shared, so the threads also overwrite
  // each other's remembered answers.
  constexpr int kThreads = 8;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      CTAVRIN_API_TAX tax;
      char buffers[4][48];
      for (int round = 0; round < 2000; ++round) {
        for (int b = 0; b < 4; ++b) {
          const NameCase& c = kNames[(round * 7 + b * 3 + t) %
                                     (sizeof kNames / sizeof kNames[0])];
          std::strcpy(buffers[b], c.bytes);
          if (tax.Get_Sememe_Code(buffers[b]) != c.code) ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace tavrin::kb
