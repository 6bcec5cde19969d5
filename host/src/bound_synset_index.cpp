/*
 * Ties each synset index to the knowledge base it was built from and hands the library only bytes
 * that passed that check. An index has a record beside it with the entry count, a checksum of the
 * loaded groups and pairs, and a checksum of its own bytes. Loading tries the place beside the
 * knowledge-base file, then the user's cache, then builds afresh, and at worst uses a temporary
 * index for one load. The checksums are taken from the knowledge base in memory, so the right one
 * must be loaded before these functions are called.
 */
#include "bound_synset_index.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "synset_index_file.h"
#include "tavrin_kb.h"
#include "tavrin_output_file.h"
#include "word_lookup.h"

namespace fs = std::filesystem;

namespace tavrin::host {
namespace {

constexpr char kIndexSuffix[] = ".synset.idx";
// Added to the whole index path: "kb.txt" has the index "kb.txt.synset.idx" and the record
// "kb.txt.synset.idx.sum".
constexpr char kRecordSuffix[] = ".sum";
// ReadRecord compares this byte for byte, so changing it makes every index already written stale.
constexpr char kRecordHeading[] = "tavrin synset index 1";

// FNV-1a over 64 bits. Successive Add calls chain as if their bytes were one run, so a caller with
// lists of varying length must add the lengths too. It detects change and is no proof against
// forgery.
class Fnv64 {
 public:
  void Add(const void* data, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
    }
  }
  // Feeds eight bytes, lowest first, whatever the machine's byte order: 258 goes in as 2, 1 and
  // six zeros.
  void Add(std::uint64_t value) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    Add(bytes, 8);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::string Hex(std::uint64_t value) {
  // Sixteen digits and the terminating NUL. Leading zeros stay (255 ends in "00ff"), since
  // ReadRecord takes only checksums of exactly 16 digits.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(value));
  return text;
}

std::uint64_t ChecksumOf(const std::vector<unsigned char>& bytes) {
  Fnv64 hash;
  hash.Add(bytes.data(), bytes.size());
  return hash.value();
}

// Empty when neither the argument nor the environment names a place; callers then do without a
// cache.
std::string CacheDirectory(const std::string& override_dir) {
  if (!override_dir.empty()) return override_dir;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is passed over, so the cache does not move with the current
  // directory.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/tavrin";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.cache/tavrin";
  }
  return "";
}

bool ReadWhole(const std::string& path, std::vector<unsigned char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in),
                std::istreambuf_iterator<char>());
  return !in.bad();
}

// The checksums stay as text and are compared with Hex() output, so they are never parsed.
struct Record {
  std::uint64_t entries = 0;
  std::string content;
  std::string index;
};

// Only the record as WriteAt writes it: the heading, then "entries N",
// "content HEX" and "index HEX", one a line, the number in decimal without
// leading zeros and each checksum as 16 lowercase hexadecimal digits. A
// record that differs in any byte (another spelling of a number, a line
// more, a line end of another system) is no record of this index, and the
// index is built again.
bool ReadRecord(const std::string& path, Record* record) {
  std::ifstream in(path, std::ios::binary);
  constexpr std::size_t kMaxRecord = 256;
  // One byte more than a record may have, so that an overlong file shows by filling it. A short
  // read is the normal case, hence the test of bad() and not of fail(); a file that did not open
  // yields no bytes and fails at the heading.
  char buffer[kMaxRecord + 1];
  in.read(buffer, sizeof buffer);
  if (in.bad()) return false;
  std::string_view rest(buffer, static_cast<std::size_t>(in.gcount()));
  if (rest.size() > kMaxRecord) return false;
  // Takes one line off the front of `rest` when it starts with `key`. A last line without its
  // newline is refused.
  const auto line = [&](std::string_view key, std::string_view* value) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos || rest.substr(0, key.size()) != key) {
      return false;
    }
    *value = rest.substr(key.size(), end - key.size());
    rest.remove_prefix(end + 1);
    return true;
  };
  const auto hex = [](std::string_view text) {
    return text.size() == 16 &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  };
  std::string_view heading, entries, content, index;
  // The order matters: each line() call consumes its line, and `rest` must be empty only after the
  // fourth. The heading must leave no value, so one ending in "10" instead of "1" is refused. At
  // most 19 digits are taken because any such number fits in 64 bits, so the sum below cannot
  // overflow.
  if (!line(kRecordHeading, &heading) || !heading.empty() ||
      !line("entries ", &entries) || !line("content ", &content) ||
      !line("index ", &index) || !rest.empty() || !hex(content) ||
      !hex(index) || entries.empty() || entries.size() > 19 ||
      entries.find_first_not_of("0123456789") != std::string_view::npos ||
      (entries.size() > 1 && entries[0] == '0')) {
    return false;
  }
  record->entries = 0;
  for (char c : entries) {
    record->entries = record->entries * 10 + static_cast<unsigned>(c - '0');
  }
  record->content = std::string(content);
  record->index = std::string(index);
  return true;
}

// Writes the index of the loaded knowledge base and its record at `index`.
Status WriteAt(const std::string& index, std::vector<std::string>* warnings) {
  const tavrin::kb::Status written =
      tavrin::kb::WriteSynsetIndex(index, warnings);
  if (!written.ok) return Status::Error(written.message);
  std::vector<unsigned char> bytes;
  // The checksum is taken from the file as it now stands on disk, not from what the builder meant
  // to write.
  if (!ReadWhole(index, &bytes)) {
    return Status::Error("cannot read back '" + index + "'");
  }
  const std::string record = std::string(kRecordHeading) + "\nentries " +
                             std::to_string(EntryCount()) + "\ncontent " +
                             Hex(SynsetContentChecksum()) + "\nindex " +
                             Hex(ChecksumOf(bytes)) + "\n";
  // The record goes last. If writing stops before it, the index has no record or an older one, and
  // CheckSynsetIndex accepts it only if that record still fits.
  return WriteOutputFile(index + kRecordSuffix, record);
}

// A fresh private directory under the system's temporary directory.
Status MakePrivateDirectory(fs::path* dir) {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) {
    return Status::Error("no temporary directory: " + error.message());
  }
#if !defined(_WIN32)
  // mkdtemp writes the chosen name over the X's in place, so the pattern must be a mutable string.
  std::string pattern = (base / "tavrin-index-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    return Status::Error("cannot create a directory in '" + base.string() +
                         "': " + std::strerror(errno));
  }
  *dir = pattern;
  return Status::Ok();
#else
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        base / ("tavrin-index-" + Hex((std::uint64_t{random()} << 32) ^ random()));
    // False without an error when the name is taken; the next round then tries another random
    // name.
    if (fs::create_directory(candidate, error)) {
      *dir = candidate;
      return Status::Ok();
    }
  }
  return Status::Error("cannot create a directory in '" + base.string() + "'");
#endif
}

// Hands `bytes` to the library as "Tavrin_Synset.idx" in the current
// directory of a private temporary one.
Status LoadBytes(const std::vector<unsigned char>& bytes, CTAVRIN_WS_API* api) {
  fs::path dir;
  Status made = MakePrivateDirectory(&dir);
  if (!made.ok) return made;
  // Removes the directory on every return below, failed ones included; a failure to remove it is
  // ignored.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } cleanup{dir};
  {
    std::ofstream out(dir / kSynsetIndexName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is buffered, so a full disk shows in the stream's state before the
    // library is given the file.
    out.close();
    if (!out) {
      return Status::Error("cannot write '" +
                           (dir / kSynsetIndexName).string() + "'");
    }
  }
  bool loaded = false;
  Status entered = InitialSynsetIdxIn(dir.string(), api, &loaded);
  if (!entered.ok) return entered;
  if (!loaded) return Status::Error("the similarity library refused the index");
  return Status::Ok();
}

}  // namespace

// The cache name starts with a checksum of the absolute path, so "/a/kb.txt" and "/b/kb.txt" do
// not share an index, while "/a/./kb.txt" and "/a/kb.txt" do. Symbolic links are not resolved.
// `cache` is left unset when there is no cache directory.
SynsetIndexPlaces SynsetIndexPlacesFor(const std::string& kb_path,
                                       const std::string& cache_dir) {
  SynsetIndexPlaces places;
  places.beside = kb_path + kIndexSuffix;
  const std::string cache = CacheDirectory(cache_dir);
  if (!cache.empty()) {
    std::error_code error;
    fs::path absolute = fs::absolute(kb_path, error);
    if (error) absolute = kb_path;
    Fnv64 hash;
    const std::string text = absolute.lexically_normal().string();
    hash.Add(text.data(), text.size());
    places.cache = (fs::path(cache) / (Hex(hash.value()) + "-" +
                                       fs::path(kb_path).filename().string() +
                                       kIndexSuffix))
                       .string();
  }
  return places;
}

// Each list's length goes in before its members: groups {1,2},{3} add 2,1,2,1,3 but {1},{2,3} add
// 1,1,2,2,3. Order counts as well. Only entry numbers are covered, so a changed spelling that
// leaves count, groups and pairs alone keeps the checksum.
std::uint64_t SynsetContentChecksum() {
  Fnv64 hash;
  hash.Add(EntryCount());
  const tavrin::kb::SynonymGroupList groups = tavrin::kb::SynonymGroups();
  hash.Add(groups.size());
  for (const tavrin::kb::EntryList group : groups) {
    hash.Add(group.size);
    for (TAVRIN_ULONG e : group) hash.Add(e);
  }
  for (const auto* pairs :
       {&tavrin::kb::AntonymPairs(), &tavrin::kb::ConversePairs()}) {
    hash.Add(pairs->size());
    for (const auto& [a, b] : *pairs) {
      hash.Add(a);
      hash.Add(b);
    }
  }
  return hash.value();
}

// Returns the checked bytes with the verdict, so that a caller loads exactly what was checked and
// need not read the file again. Callers compare `state` with "missing", so that word must stay as
// it is.
SynsetIndexCheck CheckSynsetIndex(const std::string& index_path) {
  SynsetIndexCheck check;
  std::error_code error;
  if (!fs::exists(index_path, error)) {
    check.state = "missing";
    return check;
  }
  // A FIFO or a device would be waited on, not read.
  if (!fs::is_regular_file(index_path, error) ||
      (fs::exists(index_path + kRecordSuffix, error) &&
       !fs::is_regular_file(index_path + kRecordSuffix, error))) {
    check.state = "stale: not a regular file";
    return check;
  }
  Record record;
  if (!ReadRecord(index_path + kRecordSuffix, &record)) {
    check.state = "stale: no record of what it was built from (" +
                  index_path + kRecordSuffix + ")";
    return check;
  }
  if (record.entries != EntryCount() ||
      record.content != Hex(SynsetContentChecksum())) {
    check.state = "stale: built from another knowledge base or another "
                  "version of this one";
    return check;
  }
  std::vector<unsigned char> bytes;
  if (!ReadWhole(index_path, &bytes)) {
    check.state = "stale: cannot be read";
    return check;
  }
  // For 1000 entries the file must have exactly 12000 bytes. Size is tested first, so a cut file
  // is refused without hashing it.
  if (bytes.size() != std::size_t{12} * EntryCount() ||
      Hex(ChecksumOf(bytes)) != record.index) {
    check.state = "stale: its bytes differ from its record (cut short or "
                  "changed)";
    return check;
  }
  check.usable = true;
  check.state = "present";
  check.bytes = std::move(bytes);
  return check;
}

// Climbs from the file's directory to the root, testing each level: for "/w/repo/data/kb.txt"
// first "/w/repo/data", then "/w/repo". A ".git" that is a plain file counts too.
bool InSourceTree(const std::string& kb_path) {
  std::error_code error;
  fs::path dir = fs::absolute(kb_path, error).lexically_normal().parent_path();
  if (error) return false;
  while (true) {
    if (fs::exists(dir / ".git", error)) return true;
    if (!dir.has_relative_path()) return false;
    dir = dir.parent_path();
  }
}

// Sets `*written` only on success. In a source tree nothing is written beside the file, and that
// refusal serves as the first half of the message if the cache fails too.
Status WriteBoundSynsetIndex(const std::string& kb_path,
                             const std::string& cache_dir, std::string* written,
                             std::vector<std::string>* warnings) {
  const SynsetIndexPlaces places = SynsetIndexPlacesFor(kb_path, cache_dir);
  const bool source_tree = InSourceTree(kb_path);
  Status beside =
      source_tree ? Status::Error("'" + kb_path + "' is in a source tree")
                  : WriteAt(places.beside, warnings);
  if (beside.ok) {
    *written = places.beside;
    return beside;
  }
  if (places.cache.empty()) return beside;
  std::error_code error;
  // The error is not looked at: without the directory WriteAt fails next and gives the message.
  fs::create_directories(fs::path(places.cache).parent_path(), error);
  // The builder's warnings were given once already, unless the source tree
  // kept it from writing beside the file.
  Status cached = WriteAt(places.cache, source_tree ? warnings : nullptr);
  if (cached.ok) {
    *written = places.cache;
    return cached;
  }
  return Status::Error(beside.message + "; and in the cache: " +
                       cached.message);
}

Status LoadBoundSynsetIndex(const std::string& kb_path,
                            const std::string& cache_dir, CTAVRIN_WS_API* api,
                            SynsetIndexLoad* report) {
  const SynsetIndexPlaces places = SynsetIndexPlacesFor(kb_path, cache_dir);
  SynsetIndexCheck check = CheckSynsetIndex(places.beside);
  std::string path = places.beside;
  if (!check.usable && !places.cache.empty()) {
    SynsetIndexCheck cached = CheckSynsetIndex(places.cache);
    // A stale index beside the file is the news, unless the cache holds
    // the good one.
    if (cached.usable || (check.state == "missing" && cached.state != "missing")) {
      check = std::move(cached);
      path = places.cache;
    }
  }
  if (!check.usable) {
    // The state before building, such as "missing", is kept here because `check` is replaced
    // below.
    report->rebuilt = check.state;
    std::string written;
    Status stored = WriteBoundSynsetIndex(kb_path, cache_dir, &written, nullptr);
    if (stored.ok) {
      // The new index passes the same check as an old one, which also fetches its bytes.
      check = CheckSynsetIndex(written);
      path = written;
    }
    if (!stored.ok || !check.usable) {
      report->not_stored = stored.ok ? check.state : stored.message;
      // For this load only, in a private directory.
      fs::path dir;
      Status made = MakePrivateDirectory(&dir);
      if (!made.ok) return made;
      const std::string temporary = (dir / kSynsetIndexName).string();
      Status built = WriteAt(temporary, nullptr);
      // The bytes now live in `check`, so the directory can go before they are loaded.
      if (built.ok) check = CheckSynsetIndex(temporary);
      std::error_code ignored;
      fs::remove_all(dir, ignored);
      if (!built.ok) return built;
      if (!check.usable) return Status::Error("cannot build the synset index");
      // An empty path in the report means that no index was kept.
      path.clear();
    }
  }
  report->path = path;
  return LoadBytes(check.bytes, api);
}

// Makes the same choice between the two places as LoadBoundSynsetIndex, but builds nothing.
SynsetIndexInfo BoundSynsetIndexInfo(const std::string& kb_path,
                                     const std::string& cache_dir) {
  const SynsetIndexPlaces places = SynsetIndexPlacesFor(kb_path, cache_dir);
  const SynsetIndexCheck beside = CheckSynsetIndex(places.beside);
  if (beside.usable || places.cache.empty()) {
    return {places.beside, beside.state};
  }
  const SynsetIndexCheck cached = CheckSynsetIndex(places.cache);
  if (cached.usable || (beside.state == "missing" && cached.state != "missing")) {
    return {places.cache, cached.state};
  }
  return {places.beside, beside.state};
}

Status LoadCheckedSynsetIndex(const std::string& kb_path,
                              const std::string& cache_dir,
                              CTAVRIN_WS_API* api) {
  const SynsetIndexInfo info = BoundSynsetIndexInfo(kb_path, cache_dir);
  if (info.state == "missing") {
    return Status::Error("no synset index at '" + info.path +
                         "'; build it with 'tavrin-ws index'");
  }
  // Checked a second time because the info carries no bytes; the file may also have changed in
  // between.
  SynsetIndexCheck check = CheckSynsetIndex(info.path);
  if (!check.usable) {
    return Status::Error("synset index '" + info.path + "' is " + check.state +
                         "; rebuild it with 'tavrin-ws index'");
  }
  return LoadBytes(check.bytes, api);
}

}  // namespace tavrin::host
