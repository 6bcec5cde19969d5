// Loading the synset index and judging relations from it.
#include <cstdint>
#include <cstdio>

#include "Tavrin_WS_Api.h"
#include "synset_tables.h"

#include <sys/stat.h>
#include <sys/types.h>

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

static_assert(sizeof(int) == 4, "index values are 32-bit");

namespace {

const char kIndexFileName[] = "Tavrin_Synset.idx";

// Opens the index for binary reading without shutting out other readers or
// writers. The bare name: the index lives in the current working directory.
// Only a regular file counts as an index: a FIFO of that name would block
// the load forever, a device would feed it arbitrary bytes.
std::FILE* OpenIndexFile() {
#if defined(_WIN32)
  std::FILE* file = _fsopen(kIndexFileName, "rb", _SH_DENYNO);
  if (file == nullptr) return nullptr;
  struct _stat64 info;
  if (_fstat64(_fileno(file), &info) != 0 ||
      (info.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(file);
    return nullptr;
  }
  return file;
#else
#ifdef O_CLOEXEC
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#else
  const int flags = O_RDONLY | O_NONBLOCK;
#endif
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const int fd = ::open(kIndexFileName, flags);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
#endif
}

bool HostIsLittleEndian() {
  const std::uint16_t probe = 1;
  return *reinterpret_cast<const unsigned char*>(&probe) == 1;
}

// One block read of `count` little-endian values; false when the file ends
// early or the read fails.
bool ReadTable(std::FILE* file, int* table, TAVRIN_ULONG count) {
  if (count == 0) return true;
  if (std::fread(table, sizeof(int), count, file) != count) return false;
  if (!HostIsLittleEndian()) {
    for (TAVRIN_ULONG i = 0; i < count; ++i) {
      const std::uint32_t v = static_cast<std::uint32_t>(table[i]);
      table[i] = static_cast<int>((v >> 24) | ((v >> 8) & 0xFF00u) |
                                  ((v << 8) & 0xFF0000u) | (v << 24));
    }
  }
  return true;
}

// Partners hold k and -k; the sum wraps in 32 bits, so INT32_MIN pairs with
// itself.
bool ArePartners(const int* table, TAVRIN_ULONG a, TAVRIN_ULONG b) {
  if (table[a] == 0 || table[b] == 0) return false;
  return static_cast<std::uint32_t>(table[a]) +
             static_cast<std::uint32_t>(table[b]) ==
         0;
}

}  // namespace

bool CTAVRIN_WS_API::Initial_SynsetIdx() {
  std::FILE* file = OpenIndexFile();
  if (file == nullptr) return false;

  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  int* block = tavrin_ws::AllocateSynsetTables(n);
  if (block == nullptr) {
    std::fclose(file);
    return false;
  }
  int* synset = tavrin_ws::SynsetTableOf(block);
  int* pair_a = synset + n;
  int* pair_b = pair_a + n;
  const bool complete = ReadTable(file, synset, n) &&
                        ReadTable(file, pair_a, n) &&
                        ReadTable(file, pair_b, n);
  std::fclose(file);

  // A short or unreadable file installs nothing: half-filled tables would
  // answer with whatever the allocator left in them.
  if (!complete) {
    tavrin_ws::ReleaseSynsetTables(block);
    return false;
  }
  // The earlier tables stay allocated: copies may still refer to them.
  SynsetTab = synset;
  PairTabA = pair_a;
  PairTabB = pair_b;
  return true;
}

bool CTAVRIN_WS_API::Judge_Relation(TAVRIN_ULONG a, TAVRIN_ULONG b,
                                    unsigned short code) {
  const S_DEF* def_a = DicApi.Get_DEF(a);
  const S_DEF* def_b = DicApi.Get_DEF(b);

  const TAVRIN_ULONG length = tavrin_ws::SynsetTableLength(SynsetTab);
  if (a >= length || b >= length) return false;

  switch (code) {
    case REL_SYNSET:
      if (SynsetTab[a] == 0 || SynsetTab[b] == 0) return false;
      return SynsetTab[a] == SynsetTab[b];
    case REL_PAIR_A:
    case REL_PAIR_B:
      // A pair relation holds only between entries defined by the root alone.
      if (def_a->NodeNum != 1 || def_b->NodeNum != 1) return false;
      return ArePartners(code == REL_PAIR_A ? PairTabA : PairTabB, a, b);
    default:
      return false;
  }
}
