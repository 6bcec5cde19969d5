/*
 * Prepares benchmark data: knowledge-base files written to a temporary directory, one knowledge
 * base loaded for the whole process, and seeded random pairs of its entries. The directory and the
 * record of generated files are function statics, set up on first use. Pair picking reads whatever
 * is loaded at that moment, so UseKb has to come first. Failures end the process through Fail.
 */
#include "bench_kb.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <unordered_map>

#include "Tavrin_Api.h"
#include "Tavrin_WS_Api.h"
#include "seeded_random.h"
#include "tavrin_kb.h"

namespace tavrin::bench {
namespace {

namespace fs = std::filesystem;

class Scratch {
 public:
  Scratch() {
    std::string pattern =
        (fs::temp_directory_path() / "tavrin-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and `pattern` holds the
    // real directory name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      Fail("cannot create a scratch directory under " +
           fs::temp_directory_path().string());
    }
    path_ = pattern;
  }
  ~Scratch() {
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string& LoadedPath() {
  static std::string path;
  return path;
}

}  // namespace

void Fail(const std::string& message) {
  std::fprintf(stderr, "benchmark set-up failed: %s\n", message.c_str());
  std::exit(1);
}

const std::string& ScratchDir() {
  static const Scratch scratch;
  return scratch.path();
}

std::string GeneratedKbFile(const std::string& name,
                            const tools::KbGeneratorOptions& options) {
  static std::set<std::string> generated;
  const std::string path = ScratchDir() + "/" + name + ".kb";
  // The path alone decides reuse, so different options need different names.
  if (generated.count(path) != 0) return path;
  const std::string problem = tools::CheckKbGeneratorOptions(options);
  if (!problem.empty()) Fail(name + ": " + problem);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The flush brings buffered write errors to light before the path is recorded as generated.
  if (!tools::GenerateKb(options, out) || !out.flush()) {
    Fail("cannot write " + path);
  }
  generated.insert(path);
  return path;
}

std::string SampleKbPath() { return TAVRIN_SAMPLE_KB; }

void UseKb(const std::string& path) {
  if (LoadedPath() == path && kb::IsLoaded()) return;
  const kb::Status status = kb::LoadFile(path);
  if (!status.ok) Fail(status.message);
  LoadedPath() = path;
}

std::uint64_t FileSize(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) Fail(path + ": " + error.message());
  return size;
}

std::vector<EntryPair> PairsByMainConcept(bool equal_main, std::size_t count,
                                          std::uint64_t seed) {
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  std::vector<unsigned short> main(n);
  std::unordered_map<unsigned short, std::vector<TAVRIN_ULONG>> by_main;
  for (TAVRIN_ULONG e = 0; e < n; ++e) {
    main[e] = DicApi.Get_DEF(e)->Node[0].Sememe;
    by_main[main[e]].push_back(e);
  }
  // Entries that share their main concept with another one.
  std::vector<TAVRIN_ULONG> shared;
  // An entry alone under its concept has no partner: with groups of 3 and 1 entries, `shared`
  // holds just the 3.
  for (TAVRIN_ULONG e = 0; e < n; ++e) {
    if (by_main[main[e]].size() > 1) shared.push_back(e);
  }

  tools::SeededRandom random(seed);
  std::vector<EntryPair> pairs;
  // The loop below redraws until a pair fits, so without these checks it would never end when no
  // pair can, as when all entries share one concept.
  if (n < 2 || (equal_main && shared.empty()) ||
      (!equal_main && by_main.size() < 2)) {
    return pairs;
  }
  while (pairs.size() < count) {
    if (equal_main) {
      const TAVRIN_ULONG a =
          shared[random.Below(static_cast<std::uint32_t>(shared.size()))];
      const auto& same = by_main[main[a]];
      const TAVRIN_ULONG b =
          same[random.Below(static_cast<std::uint32_t>(same.size()))];
      // Only an entry paired with itself is redrawn; the same pair may be picked twice.
      if (a != b) pairs.push_back({a, b});
    } else {
      const TAVRIN_ULONG a = random.Below(n);
      const TAVRIN_ULONG b = random.Below(n);
      if (main[a] != main[b]) pairs.push_back({a, b});
    }
  }
  return pairs;
}

}  // namespace tavrin::bench
