// A small seeded pseudo-random source whose sequence is fixed by this file
// alone. The standard distributions are left to each standard library, so a
// generated knowledge base would differ between toolchains; everything here
// is integer arithmetic with a defined result.
#ifndef TAVRIN_TOOLS_KB_GENERATE_SEEDED_RANDOM_H_
#define TAVRIN_TOOLS_KB_GENERATE_SEEDED_RANDOM_H_

#include <cstdint>

namespace tavrin::tools {

// Mixes two words into one well-spread word (the splitmix64 finaliser), so
// that a stream can be derived from a seed and an index.
constexpr std::uint64_t MixBits(std::uint64_t a, std::uint64_t b) {
  std::uint64_t z = a + 0x9E3779B97F4A7C15ull * (b + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, bound); bound > 0. The modulo bias is below 2^-40 for the
  // bounds used here and keeps the result identical everywhere.
  std::uint32_t Below(std::uint32_t bound) {
    return static_cast<std::uint32_t>(Next() % bound);
  }

  // Uniform in [low, high]; low <= high.
  std::uint32_t Between(std::uint32_t low, std::uint32_t high) {
    return low + Below(high - low + 1);
  }

  // True with probability `threshold` / 2^64 (see ThresholdOf).
  bool Chance(std::uint64_t threshold) { return Next() < threshold; }

 private:
  std::uint64_t state_;
};

// The threshold for SeededRandom::Chance that gives probability p (0 to 1).
inline std::uint64_t ThresholdOf(double p) {
  if (p <= 0.0) return 0;
  if (p >= 1.0) return ~std::uint64_t{0};
  return static_cast<std::uint64_t>(p * 18446744073709551616.0);
}

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_KB_GENERATE_SEEDED_RANDOM_H_
