// What the relatedness measure reads of each entry and sense, laid out once
// per loaded knowledge base: per entry one small record, per sense one run
// of 32-bit words holding all its lists side by side, so that a sense pair
// reads a cache line or two of each sense rather than a dozen arrays.
#ifndef TAVRIN_HOST_SRC_RELATEDNESS_TABLE_H_
#define TAVRIN_HOST_SRC_RELATEDNESS_TABLE_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "Tavrin_Def.h"

namespace tavrin::host {

// The kinds of link relatedness tells apart.
enum class TieClass : std::uint8_t {
  kNone,        // hypernyms: the taxonomy's own
  kDerivation,  // derivation, pertainym, participle
  kDomain,      // topic, region, usage
  kRelated,     // every other kind
};

struct EntryFacts {
  std::uint32_t sense;       // kb::kNoSense when none
  std::uint16_t pos;         // its part of speech, numbered
  std::uint16_t rank_steps;  // SenseRankOf - 1
};

// One sense's lists, each ascending where it says so.
struct SenseFacts {
  struct Span {
    const std::uint32_t* begin;
    const std::uint32_t* end;
  };
  Span gloss;           // gloss words, ascending, distinct
  Span members;         // words of its entries, ascending
  Span hypernym_words;  // the gloss words of each hypernym, ascending, a word
                        // once per hypernym that holds it
  Span domains;         // targets of its own domain links, ascending
  // Links but hypernyms, two words each: the target sense, then the kind
  // (low 16 bits) and its TieClass (high 16), ordered by target.
  Span ties;
  // Derivation-class links, two words each: the entry of the target's
  // sense line and that entry's part of speech.
  Span derived;
};

// 128 bits with one set for each value of a list (a hash of it): two lists
// whose signatures share no bit share no value, so most merges of lists
// with nothing in common are never run.
struct Signature {
  std::uint64_t bits[2] = {0, 0};
  void Add(std::uint32_t value) {
    const std::uint32_t bit = (value * 0x9E3779B1u) >> 25;
    bits[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }
  bool Meets(const Signature& other) const {
    return ((bits[0] & other.bits[0]) | (bits[1] & other.bits[1])) != 0;
  }
};

// The signatures of a sense's gloss words, member words and hypernyms'
// gloss words, in one cache line.
struct SenseSignatures {
  Signature gloss;
  Signature members;
  Signature hypernym_words;
  std::uint64_t unused[2] = {0, 0};
};

class RelatednessTable {
 public:
  // The table of the loaded knowledge base, built on the first call after
  // each load; shared by every thread.
  static std::shared_ptr<const RelatednessTable> ForLoadedKb();
  RelatednessTable();

  std::uint32_t generation() const { return generation_; }
  std::size_t entries() const { return entries_.size(); }
  const EntryFacts& Entry(TAVRIN_ULONG entry) const { return entries_[entry]; }
  SenseFacts Sense(std::uint32_t sense) const;
  const SenseSignatures& Signatures(std::uint32_t sense) const {
    return signatures_[sense];
  }

 private:
  std::uint32_t generation_ = 0;
  std::vector<EntryFacts> entries_;
  // Per sense, where its lists begin in `words_`, in the order of
  // SenseFacts, and where the last one ends.
  struct Bounds {
    std::uint32_t at[7];
  };
  std::vector<Bounds> bounds_;
  std::vector<SenseSignatures> signatures_;
  std::vector<std::uint32_t> words_;
};

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SRC_RELATEDNESS_TABLE_H_
