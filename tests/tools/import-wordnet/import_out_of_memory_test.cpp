// The importer when memory runs out: every allocation of a whole import is
// made to fail in turn. Each time the import must end with exit status 1 and
// a message, keep the earlier output and leave no temporary behind.
//
// This executable replaces the global operator new, so it holds this test
// alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "import_command.h"

namespace {

std::atomic<long> g_allocations{0};
// The allocation (counted from 0) that fails; negative: none.
std::atomic<long> g_fail_at{-1};

}  // namespace

void* operator new(std::size_t size) {
  const long index = g_allocations++;
  if (index == g_fail_at.load()) throw std::bad_alloc();
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
// GCC takes these frees for a mismatch with the replaced new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The library's temporary buffers (std::stable_sort) allocate through the
// non-throwing form and free through the plain delete above, so it must come
// from the same heap; a failure shows as a null result there.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  const long index = g_allocations++;
  if (index == g_fail_at.load()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

#include "scratch_dir.h"

namespace tavrin::tools::wordnet {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using tavrin::testing::ReadFile;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(ImportOutOfMemory, EveryFailedAllocationEndsCleanly) {
  const tavrin::testing::ScratchDir scratch;
  const fs::path dir = scratch.path();
  const fs::path out = dir / "out.kb";
  const std::vector<std::string> args = {TAVRIN_WORDNET_FIXTURE, "-o",
                                         out.string()};

  // A complete run: how many allocations an import makes, and its output.
  std::string complete;
  long allocations = 0;
  {
    std::ostringstream out_text, err_text;
    const long before = g_allocations;
    ASSERT_EQ(RunImportWordnet(args, out_text, err_text), 0) << err_text.str();
    allocations = g_allocations - before;
    complete = ReadFile(out);
  }
  ASSERT_GT(allocations, 100);

  // At most about 2000 runs, spread over the whole import.
  const long stride = allocations / 2000 + 1;
  int failed_cleanly = 0;
  for (long k = 0; k < allocations; k += stride) {
    std::ofstream(out, std::ios::binary | std::ios::trunc) << "earlier\n";
    std::ostringstream out_text, err_text;
    const long base = g_allocations;
    g_fail_at = base + k;
    const int status = RunImportWordnet(args, out_text, err_text);
    g_fail_at = -1;
    const std::string err = err_text.str();
    SCOPED_TRACE("allocation " + std::to_string(k) + " of " +
                 std::to_string(allocations) + ": " + err);
    const std::string written = ReadFile(out);
    if (status == 0) {
      // Some allocations may fail harmlessly (std::stable_sort then sorts
      // without a buffer); the import must then be the complete one.
      ASSERT_EQ(written, complete);
      continue;
    }
    ASSERT_EQ(status, 1);
    if (written == complete) {
      // The file was in place; the summary on standard output failed, and
      // the command says so without claiming that nothing was written.
      EXPECT_THAT(err, ::testing::AnyOf(
                           "tavrin-import-wordnet: error: cannot write "
                           "standard output\n",
                           "tavrin-import-wordnet: error: out of memory after "
                           "writing the knowledge base\n"));
    } else {
      ASSERT_EQ(written, "earlier\n");
      ASSERT_THAT(err, HasSubstr("out of memory"));
      ++failed_cleanly;
    }
    ASSERT_EQ(Names(dir), std::vector<std::string>{"out.kb"});
  }
  EXPECT_GT(failed_cleanly, 0);
}

}  // namespace
}  // namespace tavrin::tools::wordnet
