// The synset index file "Tavrin_Synset.idx" as the similarity library reads
// it, on arbitrary bytes, for knowledge bases of 0 to 31 entries.
//
// Beyond "no crash", it checks against the bytes themselves: the load
// succeeds exactly when the file holds the 12 * N bytes of three tables;
// every relation answer is then what the tables say (equal non-zero synset
// numbers; non-zero pair numbers that sum to 0 in 32 bits, between entries
// defined by the root alone); a failed load leaves the earlier tables
// answering; entry numbers at or above N are never related.
//
// Input: one byte that picks N and which entries get a two-node definition,
// then the file's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "record_check.h"
#include "synset_tables.h"
#include "tavrin_kb.h"
#include "tavrin_ws_api_peer.h"

namespace {

char g_scratch[64];

void RemoveScratchDirectory() {
  std::remove("Tavrin_Synset.idx");
  if (chdir("/") == 0) rmdir(g_scratch);
}

// A scratch directory of its own (in memory where it can): the library reads
// the bare name from the current directory. Removed at exit.
void EnterScratchDirectoryOnce() {
  if (g_scratch[0] != '\0') return;
  std::snprintf(g_scratch, sizeof g_scratch, "%s/tavrin-synset-index-fuzz-XXXXXX",
                access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  Require(mkdtemp(g_scratch) != nullptr && chdir(g_scratch) == 0,
          "scratch directory");
  std::atexit(RemoveScratchDirectory);
}

// Entries e0..e(N-1); odd ones get a child node when `shape` says so, which
// takes them out of the pair relations.
void LoadEntries(unsigned n, unsigned shape) {
  static unsigned loaded_n = 0, loaded_shape = 0;
  static bool loaded = false;
  if (loaded && n == loaded_n && (shape & 1) == (loaded_shape & 1)) return;
  loaded = true;
  loaded_n = n;
  loaded_shape = shape;
  std::string text = "role r\nconcept c\n";
  for (unsigned e = 0; e < n; ++e) {
    text += "entry e" + std::to_string(e) + " n = c";
    if ((shape & 1) && e % 2 == 1) text += " (r: c)";
    text += "\n";
  }
  Require(tavrin::kb::LoadText(text, "index.kb").ok, "entries load");
}

std::int32_t ValueAt(const std::uint8_t* bytes, std::size_t index) {
  const std::uint8_t* p = bytes + 4 * index;
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
      static_cast<std::uint32_t>(p[2]) << 16 |
      static_cast<std::uint32_t>(p[3]) << 24);
}

bool Expected(const std::uint8_t* file, unsigned n, unsigned shape,
              unsigned a, unsigned b, unsigned short code) {
  if (a >= n || b >= n) return false;
  const auto root_only = [&](unsigned e) { return !((shape & 1) && e % 2); };
  switch (code) {
    case REL_SYNSET: {
      const std::int32_t x = ValueAt(file, a), y = ValueAt(file, b);
      return x != 0 && y != 0 && x == y;
    }
    case REL_PAIR_A:
    case REL_PAIR_B: {
      if (!root_only(a) || !root_only(b)) return false;
      const std::size_t table = code == REL_PAIR_A ? 1 : 2;
      const std::int32_t x = ValueAt(file, table * n + a);
      const std::int32_t y = ValueAt(file, table * n + b);
      return x != 0 && y != 0 &&
             static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y) ==
                 0;
    }
  }
  return false;
}

// The library keeps every index it loads for good, by design (copies may
// still use it); here the tables of each input are released after it, so
// that a long run neither grows nor looks like a leak.
struct ReleaseTables {
  CTAVRIN_WS_API& api;
  ~ReleaseTables() {
    if (int* synset = TavrinWsApiTestPeer::SynsetTab(api)) {
      tavrin_ws::ReleaseSynsetTables(synset - 1);
    }
  }
};

constexpr unsigned short kCodes[] = {REL_SYNSET, REL_PAIR_A, REL_PAIR_B,
                                     0xFF0D};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  EnterScratchDirectoryOnce();
  const unsigned n = data[0] % 32;
  const unsigned shape = data[0] / 32;
  const std::uint8_t* file = data + 1;
  const std::size_t file_size = size - 1;
  LoadEntries(n, shape);

  std::FILE* out = std::fopen("Tavrin_Synset.idx", "wb");
  Require(out != nullptr, "index file created");
  Require(std::fwrite(file, 1, file_size, out) == file_size, "index written");
  Require(std::fclose(out) == 0, "index closed");

  CTAVRIN_WS_API api{};
  const ReleaseTables release{api};
  for (unsigned a = 0; a < 2; ++a) {
    for (unsigned short code : kCodes) {
      Require(!api.Judge_Relation(a, a, code), "nothing related before a load");
    }
  }
  const bool loaded = api.Initial_SynsetIdx();
  Require(loaded == (file_size >= 12u * n), "loads exactly a complete index");
  if (!loaded) {
    Require(!api.Judge_Relation(0, 0, REL_SYNSET), "a failed load installs "
                                                   "nothing");
    return 0;
  }
  // Every pair of entries and one past the end, in both orders.
  for (unsigned a = 0; a <= n; ++a) {
    for (unsigned b = 0; b <= n; ++b) {
      for (unsigned short code : kCodes) {
        Require(api.Judge_Relation(a, b, code) ==
                    Expected(file, n, shape, a, b, code),
                "relation as the tables say");
      }
    }
  }
  Require(!api.Judge_Relation(0xFFFFFFFFu, 0, REL_SYNSET),
          "an entry far out of range is related to nothing");

  // A second load from a file one byte short fails and keeps the tables.
  if (n > 0) {
    Require(truncate("Tavrin_Synset.idx",
                     static_cast<off_t>(12u * n - 1)) == 0,
            "index cut");
    CTAVRIN_WS_API copy{};
    copy = api;
    Require(!api.Initial_SynsetIdx(), "a short index does not load");
    for (unsigned a = 0; a < n; ++a) {
      Require(api.Judge_Relation(a, 0, REL_SYNSET) ==
                  Expected(file, n, shape, a, 0, REL_SYNSET),
              "the earlier tables still answer");
      Require(copy.Judge_Relation(a, 0, REL_SYNSET) ==
                  Expected(file, n, shape, a, 0, REL_SYNSET),
              "a copy shares the tables");
    }
  }
  return 0;
}
