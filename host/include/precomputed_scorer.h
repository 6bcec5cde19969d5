// precomputed_scorer.h - the similarity score of CTAVRIN_WS_API::CountWS,
// bit for bit, from what each entry needs fetched once instead of on every
// score.
//
// The library asks the knowledge base for the same things on every call:
// fourteen codes by name, each entry's class sememe, hypernym path, frame,
// event sub-definition and role nodes. None of them depends on the other
// entry of a pair, so this engine fetches them once per entry (on its first
// score; the role nodes and the negation copy, which only pairs with equal
// main sememes need, on the first such pair) and runs the library's own step
// code (src/scoring) over them; only
// the knowledge-base library's Def_Match, and its Def_Compare where the
// role-pair and negation tests need it, are still asked per pair. The
// library itself keeps calling the facades as its contract says; hosts use
// it to check this engine (`--engine library`).
#ifndef TAVRIN_HOST_PRECOMPUTED_SCORER_H_
#define TAVRIN_HOST_PRECOMPUTED_SCORER_H_

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "Tavrin_Def.h"
#include "score_engine.h"
#include "tavrin_tuning.h"

namespace tavrin_ws {
struct HypernymPath;
}

namespace tavrin::host {

// The engine word scorers take when none is named: kPrecomputed unless a
// front end set another (the tools' --engine). Set it before scoring starts.
ScoreEngine DefaultScoreEngine();
void SetDefaultScoreEngine(ScoreEngine engine);

// Thread-safe: any number of threads may score on one object at once. Valid
// for the knowledge base loaded when it was made (generation()); a later
// load needs a new one (ForLoadedKb).
class PrecomputedScorer {
 public:
  // The scorer of the knowledge base loaded now, shared by every caller
  // until the next load; made on the first call after a load.
  static std::shared_ptr<const PrecomputedScorer> ForLoadedKb();

  PrecomputedScorer();
  ~PrecomputedScorer();
  PrecomputedScorer(const PrecomputedScorer&) = delete;
  PrecomputedScorer& operator=(const PrecomputedScorer&) = delete;

  // CountWS(first, second, tuning...) of the knowledge base of generation();
  // entries at or past its entry count are scored as the library scores
  // them (from whatever Get_DEF gives), only not remembered.
  double Score(TAVRIN_ULONG first, TAVRIN_ULONG second,
               const Tuning& tuning) const;

  // A double no smaller than Score(first, second, tuning), from the two
  // entries' own data (no matching, no call of the knowledge-base library
  // but to fill them): for a search that only wants scores above a floor.
  // +infinity when it cannot bound (a tuning with a negative, infinite or
  // NaN value or alpha 0, an entry out of range).
  double UpperBound(TAVRIN_ULONG first, TAVRIN_ULONG second,
                    const Tuning& tuning) const;

  // Where each code stands on one entry's class path (its first place;
  // kAbsent when it is not on it), for bounding that entry against many
  // others: UpperBound with them reads one place per code of the other
  // entry's path instead of searching the first's. 64 KiB.
  struct PathPlaces {
    static constexpr unsigned char kAbsent = 0xFF;
    TAVRIN_ULONG entry = 0;
    bool in_range = false;
    unsigned char place[1 << 16];
  };
  // Sets `places` to those of `entry`.
  void PlacesOf(TAVRIN_ULONG entry, PathPlaces* places) const;
  // UpperBound(first.entry, second, tuning): the same double.
  double UpperBound(const PathPlaces& first, TAVRIN_ULONG second,
                    const Tuning& tuning) const;

  // Fills every entry's data now, on up to `threads` threads (0:
  // kFillThreads), instead of one entry at a time on first use: for a
  // search that reads every entry. Entries another thread fills meanwhile
  // are taken as that thread leaves them. Returns at once when all are
  // filled.
  void FillAll(unsigned threads = 0) const;
  // As many threads as the image read takes: filling is part of getting a
  // knowledge base ready, like its load, whatever threads a search is
  // given.
  static constexpr unsigned kFillThreads = 6;

  std::uint32_t generation() const { return generation_; }

  struct Codes;
  struct EntryData;
  struct BoundData;
  class RecordSource;

 private:
  class KeptRecords;
  const EntryData& Entry(TAVRIN_ULONG entry) const;
  // Entry(entry) without the call once the entry is ready.
  const EntryData& Filled(TAVRIN_ULONG entry) const;
  void MakeSpecialsReady(TAVRIN_ULONG entry) const;
  void Fill(TAVRIN_ULONG entry, RecordSource& records, EntryData* data) const;
  void FillSpecials(RecordSource& records, EntryData* data) const;
  static void FillBound(const EntryData& data, BoundData* bound);
  const tavrin_ws::HypernymPath& PathOf(unsigned short code) const;
  S_DEF* NewRecord() const;

  std::uint32_t generation_ = 0;
  TAVRIN_ULONG entry_count_ = 0;
  std::unique_ptr<Codes> codes_;
  // Storage for one object per entry, made when the entry is filled: no
  // pass over the arrays up front, and the pages of entries that no score
  // reaches are never touched.
  struct FreeStorage {
    void operator()(void* storage) const;
  };
  // Per entry: its data, and 0 (not filled), 1 (being filled) or 2 (ready).
  std::unique_ptr<EntryData[], FreeStorage> entries_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> entry_state_;
  // The same states for each entry's role nodes and negation copy.
  std::unique_ptr<std::atomic<std::uint8_t>[]> special_state_;
  // What UpperBound reads, by entry; written with the entry's data.
  std::unique_ptr<BoundData[], FreeStorage> bounds_;
  mutable std::atomic<bool> all_filled_{false};
  // The hypernym paths of the class sememes met so far, by code: 256 pages
  // of 256 codes, each page made when a code of it is first met.
  struct PathPage;
  static constexpr int kPathPages = 256;
  mutable std::atomic<PathPage*> path_pages_[kPathPages] = {};
  // Records made here (event sub-definitions, sorted reduced copies), at
  // stable addresses.
  mutable std::mutex records_mutex_;
  mutable std::deque<S_DEF> records_;
};

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_PRECOMPUTED_SCORER_H_
