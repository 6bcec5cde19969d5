// What Get_Sememe_Code has answered, by the address of the name. The
// similarity library asks for the same dozen names on every score, each from
// a buffer of its own at a fixed place of the caller's frame, so the address
// finds the answer without hashing the name or probing the name table; the
// bytes at that address are still compared with the name the answer belongs
// to, so an address that holds other bytes now is a miss, never a wrong code.
//
// Shared by all threads and safe to use from any number of them: each slot
// is guarded by a sequence number, readers never wait, and a writer that
// meets another writer's slot just leaves it. The reads of a slot's fields
// are acquire loads and the writes release stores, rather than relaxed ones
// behind fences: the same order (a reader that sees a field of a newer write
// also sees its odd sequence number), on x86 the same instructions, and a
// form ThreadSanitizer models, which it cannot do for fences.
#ifndef TAVRIN_KB_SRC_SEMEME_CODE_CACHE_H_
#define TAVRIN_KB_SRC_SEMEME_CODE_CACHE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavrin::kb {

// Names up to this many bytes (without the zero end) are remembered.
constexpr std::size_t kCachedNameMax = 23;

namespace sememe_cache {

// The comparison below takes a remembered name's bytes out of 8-byte words
// by shifting, lowest byte first.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kUsable = true;
#else
constexpr bool kUsable = false;
#endif

constexpr int kWords = 3;  // the name and its zero end
// Room for the dozen names of each of a few dozen threads with few of them
// sharing a slot: two names that share one would push each other out on
// every call, and each time write a line that other cores then fetch again.
// Slots never used cost no memory.
constexpr int kSlotBits = 12;

struct alignas(64) Slot {
  std::atomic<std::uint32_t> sequence{0};  // odd while being written
  std::atomic<std::uint32_t> generation{0};
  std::atomic<std::uintptr_t> address{0};
  std::atomic<std::uint32_t> size_and_code{0};  // size | code << 16
  std::atomic<std::uint64_t> words[kWords] = {};  // the bytes, then zeros
};

extern Slot g_slots[1 << kSlotBits];

inline Slot& SlotOf(std::uintptr_t address) {
  return g_slots[(address * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
}

// Whether the `span` bytes at `name` are `words`' first `span` bytes.
// Read in pieces of 8, then 4, 2 and 1 bytes from the start, each piece only
// once the ones before it agreed, so the caller's string goes on at least to
// where a piece starts. A piece may still reach past the end of a shorter
// string (and then disagree): it never crosses into another page, where that
// could fault (a piece that would is compared byte by byte instead), and the
// sanitizers are told not to check these reads. Pieces of these sizes at
// these places mostly lie within single stores of the caller that wrote the
// name just before the call, so the reads take the stored bytes directly
// rather than waiting for the stores to reach the cache.
#if defined(__GNUC__) || defined(__clang__)
#define TAVRIN_UNCHECKED_READS \
  __attribute__((no_sanitize_address, no_sanitize_thread))
#else
#define TAVRIN_UNCHECKED_READS
#endif
TAVRIN_UNCHECKED_READS bool SameBytes(const char* name, std::size_t span, const Slot& slot);

}  // namespace sememe_cache

// The code remembered for the zero-ended `name` under knowledge base
// `generation`, when the bytes at `name` are still that name's.
inline bool CachedSememeCode(const char* name, std::uint32_t generation,
                             unsigned short* code) {
  using namespace sememe_cache;
  if (!kUsable) return false;
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(name);
  const Slot& slot = SlotOf(address);
  const std::uint32_t sequence = slot.sequence.load(std::memory_order_acquire);
  if ((sequence & 1) != 0 ||
      slot.address.load(std::memory_order_acquire) != address ||
      slot.generation.load(std::memory_order_acquire) != generation) {
    return false;
  }
  const std::uint32_t size_and_code =
      slot.size_and_code.load(std::memory_order_acquire);
  if (!SameBytes(name, (size_and_code & 0xFFFF) + 1, slot)) return false;
  // Every field was read by an acquire load, so this read comes after them:
  // a write that began before any of them makes it differ.
  if (slot.sequence.load(std::memory_order_relaxed) != sequence) return false;
  *code = static_cast<unsigned short>(size_and_code >> 16);
  return true;
}

// Remembers `code` for `name` (`size` bytes before its zero end).
void RememberSememeCode(const char* name, std::size_t size,
                        std::uint32_t generation, unsigned short code);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_SEMEME_CODE_CACHE_H_
