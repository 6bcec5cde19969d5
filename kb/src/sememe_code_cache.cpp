/*
 * Holds the cache's table, the comparison of a caller's name with a slot, and the writer that
 * fills slots. CachedSememeCode picks a slot by address and hands it to SameBytes, which takes the
 * name in pieces through PieceAgrees. RememberSememeCode claims a slot by making its sequence
 * number odd, stores the fields and makes it even again. A reader that finds the same even number
 * before and after its reads therefore has one whole entry.
 */
#include "sememe_code_cache.h"

namespace tavrin::kb {
namespace sememe_cache {
namespace {

constexpr std::uintptr_t kPage = 4096;

template <std::size_t kSize>
TAVRIN_UNCHECKED_READS inline bool PieceAgrees(const char* name, std::size_t at, std::uint64_t known) {
  // Builtin rather than library copy: a sanitizer would check the call.
#if defined(__GNUC__) || defined(__clang__)
#define TAVRIN_COPY __builtin_memcpy
#else
#define TAVRIN_COPY std::memcpy
#endif
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(name) + at;
  // With the last twelve address bits at 4093, an 8-byte piece would end at 4101, past 4096, so it
  // goes byte by byte. That loop stops at the first difference, such as the zero end of a shorter
  // name, before it reads on into the next page.
  if ((address & (kPage - 1)) + kSize > kPage) {
    for (std::size_t i = 0; i < kSize; ++i) {
      if (static_cast<unsigned char>(name[at + i]) !=
          ((known >> (8 * i)) & 0xFF)) {
        return false;
      }
    }
    return true;
  }
  if constexpr (kSize == 8) {
    std::uint64_t v;
    TAVRIN_COPY(&v, name + at, 8);
    return v == known;
  } else if constexpr (kSize == 4) {
    std::uint32_t v;
    TAVRIN_COPY(&v, name + at, 4);
    return v == static_cast<std::uint32_t>(known);
  } else if constexpr (kSize == 2) {
    std::uint16_t v;
    TAVRIN_COPY(&v, name + at, 2);
    return v == static_cast<std::uint16_t>(known);
  } else {
    return static_cast<unsigned char>(name[at]) ==
           static_cast<unsigned char>(known);
  }
#undef TAVRIN_COPY
}

}  // namespace

Slot g_slots[1 << kSlotBits];

TAVRIN_UNCHECKED_READS bool SameBytes(const char* name, std::size_t span, const Slot& slot) {
  std::size_t at = 0;
  // A remembered name has at most 23 bytes and its zero end, so `span` is at most 24 and `at / 8`
  // stays below kWords.
  for (; span - at >= 8; at += 8) {
    if (!PieceAgrees<8>(name, at,
                        slot.words[at / 8].load(std::memory_order_acquire))) {
      return false;
    }
  }
  if (at == span) return true;
  // The rest lies in one word; its pieces never cross a word.
  const std::uint64_t word =
      slot.words[at / 8].load(std::memory_order_acquire);
  const std::size_t left = span - at;
  std::size_t shift = 0;
  // The bits of `left` name the pieces: with 7 bytes left, 4 are compared at shift 0, 2 at shift
  // 32 and 1 at shift 48.
  if ((left & 4) != 0) {
    if (!PieceAgrees<4>(name, at, word)) return false;
    at += 4;
    shift += 32;
  }
  if ((left & 2) != 0) {
    if (!PieceAgrees<2>(name, at, word >> shift)) return false;
    at += 2;
    shift += 16;
  }
  if ((left & 1) != 0) {
    if (!PieceAgrees<1>(name, at, word >> shift)) return false;
  }
  return true;
}

}  // namespace sememe_cache

void RememberSememeCode(const char* name, std::size_t size,
                        std::uint32_t generation, unsigned short code) {
  using namespace sememe_cache;
  // 23 bytes leave at least one zero in the 24 of `bytes`, so the zero end is compared too and a
  // longer name with the same start is a miss.
  if (!kUsable || size > kCachedNameMax) return;
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(name);
  unsigned char bytes[8 * kWords] = {};
  std::memcpy(bytes, name, size);  // the zero end stays 0
  std::uint64_t words[kWords];
  std::memcpy(words, bytes, sizeof words);

  Slot& slot = SlotOf(address);
  std::uint32_t sequence = slot.sequence.load(std::memory_order_relaxed);
  // The exchange fails when another thread took the slot since the load, so one writer at most
  // goes on. The cache then merely lacks this answer.
  if ((sequence & 1) != 0 ||
      !slot.sequence.compare_exchange_strong(sequence, sequence + 1,
                                             std::memory_order_relaxed)) {
    return;  // another thread is writing it
  }
  // Release stores: a reader that loads any of them (acquire) also sees the
  // odd sequence number above, or a later one, when it reads it again.
  slot.address.store(address, std::memory_order_release);
  slot.generation.store(generation, std::memory_order_release);
  slot.size_and_code.store(
      static_cast<std::uint32_t>(size) | std::uint32_t{code} << 16,
      std::memory_order_release);
  for (int k = 0; k < kWords; ++k) {
    slot.words[k].store(words[k], std::memory_order_release);
  }
  // Even again, and two above the number a reader may have seen before the write, so that reader's
  // second look differs.
  slot.sequence.store(sequence + 2, std::memory_order_release);
}

}  // namespace tavrin::kb
