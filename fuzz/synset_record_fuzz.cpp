// The record beside a bound synset index ("KB.synset.idx.sum": the entry
// count and two checksums, host CheckSynsetIndex) on arbitrary bytes, with
// the index itself whole, cut, changed in one byte or missing.
//
// Beyond "no crash": an index is usable exactly when it has the size the
// loaded knowledge base asks and its record is, byte for byte, the record
// of the knowledge base and of those index bytes (as written with it: the
// fuzzer can fit a record's checksum to a changed index, which the record
// cannot tell from an index written so); a usable index hands out its
// bytes; every other state says "missing" (exactly when the index is
// missing) or "stale: ...".
//
// Input: one byte that picks what becomes of the index and where it is
// changed, then the record's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bound_synset_index.h"
#include "record_check.h"
#include "tavrin_kb.h"

namespace {

constexpr char kKb[] =
    "role r\nconcept c\nconcept d : c\n"
    "entry a n = c\nentry b n = c\nentry e n = d\nentry f n = d (r: c)\n"
    "entry g v = d\nsynonyms a b\nantonyms e g\nconverses a e\n";

char g_scratch[64];
std::string g_index, g_record;       // paths
std::string g_index_bytes, g_record_bytes;  // as written for kKb

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  Require(static_cast<bool>(out), "scratch file written");
}

void RemoveScratch() {
  std::remove(g_index.c_str());
  std::remove(g_record.c_str());
  std::remove((std::string(g_scratch) + "/k.kb").c_str());
  rmdir(g_scratch);
}

// The record of the knowledge base (its lines up to the index checksum, as
// written) and of `index`: the checksum is 64-bit FNV-1a of its bytes.
std::string RecordFor(const std::string& index) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : index) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(hash));
  const std::size_t index_line = g_record_bytes.rfind("index ");
  return g_record_bytes.substr(0, index_line) + "index " + hex + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::snprintf(g_scratch, sizeof g_scratch, "%s/tavrin-record-fuzz-XXXXXX",
                access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  Require(mkdtemp(g_scratch) != nullptr, "scratch directory");
  std::atexit(RemoveScratch);
  const std::string kb = std::string(g_scratch) + "/k.kb";
  WriteAll(kb, kKb);
  Require(tavrin::kb::LoadFile(kb).ok, "the knowledge base loads");
  std::string written;
  Require(tavrin::host::WriteBoundSynsetIndex(kb, g_scratch, &written, nullptr)
              .ok,
          "the index is written");
  g_index = tavrin::host::SynsetIndexPlacesFor(kb, g_scratch).beside;
  Require(written == g_index, "the index beside the knowledge base");
  g_record = g_index + ".sum";
  g_index_bytes = ReadAll(g_index);
  g_record_bytes = ReadAll(g_record);
  Require(!g_index_bytes.empty() && !g_record_bytes.empty(),
          "index and record read back");
  Require(tavrin::host::CheckSynsetIndex(g_index).usable,
          "the index as written is usable");
  Require(RecordFor(g_index_bytes) == g_record_bytes,
          "the record as written is the record of its index");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1 || size > 1024) return 0;
  const unsigned what = data[0] & 3;  // whole, cut, changed, missing
  std::string index = g_index_bytes;
  if (what == 1) index.resize((data[0] >> 2) % index.size());
  if (what == 2) index[(data[0] >> 2) % index.size()] ^= 0x01;
  if (what == 3) {
    std::remove(g_index.c_str());
  } else {
    WriteAll(g_index, index);
  }
  const std::string record(reinterpret_cast<const char*>(data) + 1, size - 1);
  WriteAll(g_record, record);

  const tavrin::host::SynsetIndexCheck check =
      tavrin::host::CheckSynsetIndex(g_index);
  const bool fits = what != 3 && index.size() == g_index_bytes.size() &&
                    record == RecordFor(index);
  Require(check.usable == fits,
          "usable exactly for an index of its size and its own record");
  if (check.usable) {
    Require(check.state == "present", "a usable index is present");
    Require(std::string(check.bytes.begin(), check.bytes.end()) == index,
            "a usable index hands out its bytes");
  } else {
    Require(check.state == "missing" ? what == 3
                                     : check.state.rfind("stale: ", 0) == 0,
            "missing exactly when it is, else stale");
  }
  return 0;
}
