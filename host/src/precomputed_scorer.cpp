#include "precomputed_scorer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <new>
#include <thread>
#include <type_traits>

#include "Tavrin_WS_Api.h"
#include "negation_steps.h"
#include "parallel_for.h"
#include "role_pair_steps.h"
#include "subdefinition.h"
#include "tavrin_kb.h"
#include "taxonomy_steps.h"
#include "tree_match.h"
#include "word_similarity_steps.h"

namespace tavrin::host {
namespace {

std::atomic<ScoreEngine> g_default_engine{ScoreEngine::kPrecomputed};

constexpr std::uint8_t kEmpty = 0;
constexpr std::uint8_t kFilling = 1;
constexpr std::uint8_t kReady = 2;

// Runs `fill` once for the slot whose state is `state`: the first thread to
// claim it fills it, any other waits until it is ready. Filling takes
// microseconds, so waiters only yield.
template <class Fill>
void FillOnce(std::atomic<std::uint8_t>& state, Fill&& fill) {
  if (state.load(std::memory_order_acquire) == kReady) return;
  std::uint8_t expected = kEmpty;
  if (state.compare_exchange_strong(expected, kFilling,
                                    std::memory_order_acquire)) {
    try {
      fill();
    } catch (...) {
      // Out of memory for a record: the slot is free again for the next
      // try, and no waiter spins on it for ever.
      state.store(kEmpty, std::memory_order_release);
      throw;
    }
    state.store(kReady, std::memory_order_release);
    return;
  }
  // A filler that failed leaves the slot empty: this thread then fills it.
  for (;;) {
    const std::uint8_t now = state.load(std::memory_order_acquire);
    if (now == kReady) return;
    if (now == kEmpty) return FillOnce(state, fill);
    std::this_thread::yield();
  }
}

unsigned short CodeOf(const char* name) {
  char copy[tavrin_ws::kRoleNameSize];
  std::strncpy(copy, name, sizeof copy - 1);
  copy[sizeof copy - 1] = '\0';
  return TaxApi.Get_Sememe_Code(copy);
}

}  // namespace

ScoreEngine DefaultScoreEngine() {
  return g_default_engine.load(std::memory_order_relaxed);
}

void SetDefaultScoreEngine(ScoreEngine engine) {
  g_default_engine.store(engine, std::memory_order_relaxed);
}

// The codes the library looks up by name on every score.
struct PrecomputedScorer::Codes {
  unsigned short co_event;
  unsigned short material_of;
  unsigned short adjunct;
  unsigned short negation;
  unsigned short roles[tavrin_ws::kPairRoles];
};

// What one entry brings to every score it takes part in. The role nodes and
// the negation copy (the specials) are filled apart, when a pair with equal
// main sememes first needs them.
struct PrecomputedScorer::EntryData {
  const S_DEF* def;            // Get_DEF
  const S_DEF* event;          // its event sub-definition, or def
  const S_DEF* frame;          // Get_Tax_Fram of its main sememe, or null
  const S_DEF* negation_copy;  // def without its negation node, sorted
  const tavrin_ws::HypernymPath* class_path;  // of its class sememe
  tavrin::kb::TaxonomyPlace root_place;       // of def's root
  tavrin_ws::RoleNodes roles[tavrin_ws::kPairRoles];
  bool has_role_nodes;  // any of `roles` found
};

// What UpperBound reads of an entry, in one array by entry that a search
// over every candidate walks in order: the root's place, the node counts
// and match caps (MatchCountCap) of the definition, its event
// sub-definition and its frame, and the first codes of its class sememe's
// hypernym path.
struct PrecomputedScorer::BoundData {
  static constexpr int kPathCodes = 16;
  tavrin::kb::TaxonomyPlace root_place;
  unsigned char node_num;
  unsigned char def_cap;
  unsigned char event_cap;
  unsigned char frame_cap;
  unsigned char frame_node_num;
  tavrin_ws::KeySet frame_keys;  // KeySetOf the frame
  bool has_frame;
  // The event sub-definition's root (role, sememe) and RootRunIsAlone.
  unsigned short event_root_role;
  unsigned short event_root_sememe;
  bool event_root_alone;
  // Up to kPathCodes codes, PATH_END after the last when the path is
  // shorter; path_complete when every code of the path is here.
  bool path_complete;
  unsigned short path[kPathCodes];
};

// ComposeScore reads these of the definitions it composes.
inline unsigned short RootSememe(const PrecomputedScorer::BoundData& d) {
  return d.root_place.code;
}
inline int NodeCount(const PrecomputedScorer::BoundData& d) {
  return d.node_num;
}

// Where Fill puts the records it makes.
class PrecomputedScorer::RecordSource {
 public:
  virtual S_DEF* New() = 0;

 protected:
  ~RecordSource() = default;
};

namespace {

// The steps of one score over two entries' data, for ComposeScore.
// `specials()` makes the role nodes and negation copies of both entries
// ready; only the tests of entries with equal main sememes read them.
template <class EntryData, class Specials>
struct PrecomputedSteps {
  const EntryData& a;
  const EntryData& b;
  Specials& specials;

  // Def_Match's first test is whether the first root subsumes the second:
  // tested here on the roots' places, it spares the call for nearly every
  // pair, and a pair that passes gets the call's own answer.
  bool Bonus() const {
    return (tavrin::kb::PlaceSubsumes(a.root_place, b.root_place) &&
            TaxApi.Def_Match(a.def, b.def, 0, 0) >= 0) ||
           (tavrin::kb::PlaceSubsumes(b.root_place, a.root_place) &&
            TaxApi.Def_Match(b.def, a.def, 0, 0) >= 0);
  }
  unsigned char WholeMatches() const {
    unsigned char matches = 0;
    tavrin_ws::CountAgreeingNodes(*a.def, *b.def, 0, 0, matches);
    return matches;
  }
  bool RolePair() const {
    specials();
    // Without a role node in `a` no pair can hold, and none asks the library.
    if (!a.has_role_nodes) return false;
    return tavrin_ws::AnyRolePairHolds(
        *a.def, *b.def, a.roles, b.roles, [this](int node_a, int node_b) {
          return TaxApi.Def_Compare(a.def, b.def, node_a, node_b);
        });
  }
  bool NegationPair() const {
    specials();
    const S_DEF* longer;
    const S_DEF* shorter;
    if (!tavrin_ws::SplitLongerShorter(a.def, b.def, &longer, &shorter)) {
      return false;
    }
    const S_DEF* reduced = longer == a.def ? a.negation_copy : b.negation_copy;
    if (reduced == nullptr) return false;
    return TaxApi.Def_Compare(shorter, reduced, 0, 0) == 0;
  }
  unsigned char ClassSteps() const {
    return tavrin_ws::StepsBetween(a.class_path->codes, *b.class_path);
  }
  bool FrameMatches(unsigned char* matches, int* node_count_sum) const {
    if (a.frame == nullptr || b.frame == nullptr) return false;
    unsigned char count = 0;
    tavrin_ws::CountAgreeingNodes(*a.frame, *b.frame, 0, 0, count);
    *matches = count;
    *node_count_sum = a.frame->NodeNum + b.frame->NodeNum;
    return true;
  }
  unsigned char EventMatches() const {
    unsigned char matches = 0;
    tavrin_ws::CountAgreeingNodes(*a.event, *b.event, 0, 0, matches);
    return matches;
  }
};

// Steps that answer at least as much as PrecomputedSteps would, from each
// entry's data alone: the bonus wherever Def_Match's root test passes, as
// many agreeing nodes as the records' caps allow, no damping; the class
// steps and which frames exist exactly. ComposeScore over them is an upper
// bound of the score under a tuning of finite values, none negative and
// alpha above 0: then every term grows with what its step answers (sums of
// values that are not negative, products and quotients by positive ones,
// all rounded monotonically), and the damping only lowers a score.
//
// The class steps are bounded from below rather than counted: the least
// i + j over every code common to both paths (entry i of a's path, j of
// b's) is at most the sum of the first common pair that StepsBetween
// takes; a common code past b's kept codes has j of at least kPathCodes.
// a's whole path is searched, b's kept codes only: `place_in_a(code,
// limit)` is the first place of the code on a's path when it is below
// `limit` (a later place would not lower the least sum), else -1.
template <class PlaceInA>
unsigned char StepsAtLeast(const PlaceInA& place_in_a,
                           const PrecomputedScorer::BoundData& b) {
  constexpr int kept = PrecomputedScorer::BoundData::kPathCodes;
  int least = tavrin_ws::kNoCommonHypernym;
  for (int j = 0; j < kept && b.path[j] != PATH_END; ++j) {
    if (j >= least) return static_cast<unsigned char>(least);
    const int i = place_in_a(b.path[j], least - j);
    if (i >= 0) least = i + j;
  }
  if (!b.path_complete && least > kept) least = kept;
  return static_cast<unsigned char>(least);
}

// The place of a code on a path, searched (with the path's low-byte filter).
struct PlaceOnPath {
  const tavrin_ws::HypernymPath& path;
  int operator()(unsigned short code, int limit) const {
    const unsigned low = code & 0xFFu;
    if (((path.low_bytes[low >> 6] >> (low & 63u)) & 1u) == 0) return -1;
    if (limit > HYPERNYM_PATH_MAX) limit = HYPERNYM_PATH_MAX;
    for (int i = 0; i < limit && path.codes[i] != PATH_END; ++i) {
      if (path.codes[i] == code) return i;
    }
    return -1;
  }
};

// The same, read from the path's places.
struct PlaceFromTable {
  const PrecomputedScorer::PathPlaces& places;
  int operator()(unsigned short code, int limit) const {
    const int i = places.place[code];
    return i == PrecomputedScorer::PathPlaces::kAbsent || i >= limit ? -1 : i;
  }
};

template <class BoundData, class PlaceInA>
struct BoundSteps {
  const BoundData& a;
  const BoundData& b;
  const PlaceInA& place_in_a;

  bool Bonus() const {
    return tavrin::kb::PlaceSubsumes(a.root_place, b.root_place) ||
           tavrin::kb::PlaceSubsumes(b.root_place, a.root_place);
  }
  unsigned char WholeMatches() const { return std::min(a.def_cap, b.def_cap); }
  bool RolePair() const { return false; }
  bool NegationPair() const { return false; }
  unsigned char ClassSteps() const { return StepsAtLeast(place_in_a, b); }
  bool FrameMatches(unsigned char* matches, int* node_count_sum) const {
    if (!a.has_frame || !b.has_frame) return false;
    *matches = tavrin_ws::AgreeingAtMost(a.frame_keys, a.frame_cap,
                                         b.frame_keys, b.frame_cap);
    *node_count_sum = a.frame_node_num + b.frame_node_num;
    return true;
  }
  unsigned char EventMatches() const {
    if (a.event_root_alone && b.event_root_alone &&
        (a.event_root_role != b.event_root_role ||
         a.event_root_sememe != b.event_root_sememe)) {
      return 0;
    }
    return std::min(a.event_cap, b.event_cap);
  }
};

bool BoundHolds(const Tuning& t) {
  const auto usable = [](float v) { return std::isfinite(v) && v >= 0; };
  return usable(t.alpha) && t.alpha > 0 && usable(t.w_class) &&
         usable(t.w_frame) && usable(t.w_def) && usable(t.bonus);
}

tavrin_ws::ScoreTuning StepTuning(const Tuning& t) {
  return {t.alpha, t.w_class, t.w_frame, t.w_def, t.bonus};
}

template <class PlaceInA>
double ComposeBound(const PrecomputedScorer::BoundData& a,
                    const PrecomputedScorer::BoundData& b,
                    const PlaceInA& place_in_a, const Tuning& tuning) {
  BoundSteps<PrecomputedScorer::BoundData, PlaceInA> steps{a, b, place_in_a};
  return tavrin_ws::ComposeScore(steps, a, b, StepTuning(tuning));
}

}  // namespace

std::shared_ptr<const PrecomputedScorer> PrecomputedScorer::ForLoadedKb() {
  static std::mutex mutex;
  static std::shared_ptr<const PrecomputedScorer> current;
  std::lock_guard<std::mutex> lock(mutex);
  if (current == nullptr ||
      current->generation() != tavrin::kb::LoadedGeneration()) {
    current = std::make_shared<const PrecomputedScorer>();
  }
  return current;
}

namespace {

// Room for `count` objects of type T, none made yet.
template <class T>
T* StorageFor(std::size_t count) {
  static_assert(std::is_trivially_destructible_v<T>,
                "storage is freed without destroying what it holds");
  void* storage = std::malloc(std::max<std::size_t>(1, count) * sizeof(T));
  if (storage == nullptr) throw std::bad_alloc();
  return static_cast<T*>(storage);
}

}  // namespace

void PrecomputedScorer::FreeStorage::operator()(void* storage) const {
  std::free(storage);
}

PrecomputedScorer::PrecomputedScorer()
    : generation_(tavrin::kb::LoadedGeneration()),
      entry_count_(DisApi.GetUnitNum()),
      codes_(std::make_unique<Codes>()),
      entries_(StorageFor<EntryData>(entry_count_)),
      entry_state_(new std::atomic<std::uint8_t>[entry_count_]()),
      special_state_(new std::atomic<std::uint8_t>[entry_count_]()),
      bounds_(StorageFor<BoundData>(entry_count_)) {
  codes_->co_event = CodeOf("CoEvent");
  codes_->material_of = CodeOf("MaterialOf");
  codes_->adjunct = CodeOf(tavrin_ws::kAdjunctName);
  codes_->negation = CodeOf(tavrin_ws::kNegationName);
  for (int i = 0; i < tavrin_ws::kPairRoles; ++i) {
    codes_->roles[i] = CodeOf(tavrin_ws::kPairRoleNames[i]);
  }
}

// The paths of 256 consecutive codes, each filled on its first use.
struct PrecomputedScorer::PathPage {
  std::atomic<std::uint8_t> state[256] = {};
  tavrin_ws::HypernymPath paths[256];
};

PrecomputedScorer::~PrecomputedScorer() {
  for (std::atomic<PathPage*>& page : path_pages_) {
    delete page.load(std::memory_order_relaxed);
  }
}

S_DEF* PrecomputedScorer::NewRecord() const {
  std::lock_guard<std::mutex> lock(records_mutex_);
  return &records_.emplace_back();
}

const tavrin_ws::HypernymPath& PrecomputedScorer::PathOf(
    unsigned short code) const {
  std::atomic<PathPage*>& slot = path_pages_[code >> 8];
  PathPage* page = slot.load(std::memory_order_acquire);
  if (page == nullptr) {
    // Two threads may make the page at once; the first to install it wins.
    auto made = std::make_unique<PathPage>();
    if (slot.compare_exchange_strong(page, made.get(),
                                     std::memory_order_acq_rel)) {
      page = made.release();
    }
  }
  const int index = code & 0xFF;
  tavrin_ws::HypernymPath& path = page->paths[index];
  FillOnce(page->state[index], [&path, code] {
    tavrin_ws::ClearPath(&path);
    TaxApi.Get_HypernymPath(code, path.codes);
    tavrin_ws::IndexLowBytes(&path);
  });
  return path;
}

void PrecomputedScorer::Fill(TAVRIN_ULONG entry, RecordSource& records,
                             EntryData* data) const {
  const Codes& codes = *codes_;
  const S_DEF* def = DicApi.Get_DEF(entry);
  data->def = def;
  data->frame = TaxApi.Get_Tax_Fram(def->Node[0].Sememe);
  data->root_place = tavrin::kb::TaxonomyPlaceOf(def->Node[0].Sememe);

  data->event = def;
  if (const int node =
          tavrin_ws::FindEventNode(*def, codes.co_event, codes.material_of)) {
    S_DEF* event = records.New();
    tavrin_ws::CaptureSubtree(*def, event, node);
    data->event = event;
  }

  data->class_path = &PathOf(
      tavrin_ws::ClassSememe(*def, codes.material_of, codes.co_event));
}

void PrecomputedScorer::FillBound(const EntryData& data, BoundData* bound) {
  new (bound) BoundData{};
  bound->root_place = data.root_place;
  bound->node_num = data.def->NodeNum;
  bound->def_cap = tavrin_ws::MatchCountCap(*data.def);
  bound->event_cap = tavrin_ws::MatchCountCap(*data.event);
  bound->event_root_role = data.event->Node[0].Role;
  bound->event_root_sememe = data.event->Node[0].Sememe;
  bound->event_root_alone = tavrin_ws::RootRunIsAlone(*data.event);
  bound->has_frame = data.frame != nullptr;
  if (data.frame != nullptr) {
    bound->frame_cap = tavrin_ws::MatchCountCap(*data.frame);
    bound->frame_keys = tavrin_ws::KeySetOf(*data.frame);
    bound->frame_node_num = data.frame->NodeNum;
  }
  const unsigned short* codes = data.class_path->codes;
  int length = 0;
  while (length < HYPERNYM_PATH_MAX && codes[length] != PATH_END) ++length;
  bound->path_complete = length < BoundData::kPathCodes;
  for (int j = 0; j < BoundData::kPathCodes; ++j) {
    bound->path[j] = j < length ? codes[j] : PATH_END;
  }
}

void PrecomputedScorer::FillSpecials(RecordSource& records,
                                     EntryData* data) const {
  const Codes& codes = *codes_;
  const S_DEF* def = data->def;
  data->negation_copy = nullptr;
  const int removed =
      tavrin_ws::FindNegationNode(*def, codes.adjunct, codes.negation);
  if (removed >= 0) {
    S_DEF* reduced = records.New();
    tavrin_ws::BuildReducedCopy(*def, removed, reduced);
    TaxApi.Def_Sort(reduced);
    data->negation_copy = reduced;
  }

  data->has_role_nodes = false;
  for (int i = 0; i < tavrin_ws::kPairRoles; ++i) {
    data->roles[i] = tavrin_ws::FindRoleNodes(*def, codes.roles[i]);
    if (data->roles[i].direct != 0 || data->roles[i].embedded != 0) {
      data->has_role_nodes = true;
    }
  }
}

// Records kept by the scorer, for the entries it remembers.
class PrecomputedScorer::KeptRecords final : public RecordSource {
 public:
  explicit KeptRecords(const PrecomputedScorer& owner) : owner_(owner) {}
  S_DEF* New() override { return owner_.NewRecord(); }

 private:
  const PrecomputedScorer& owner_;
};

const PrecomputedScorer::EntryData& PrecomputedScorer::Entry(
    TAVRIN_ULONG entry) const {
  EntryData& data = entries_[entry];
  FillOnce(entry_state_[entry], [this, entry, &data] {
    KeptRecords records(*this);
    new (&data) EntryData{};
    Fill(entry, records, &data);
    FillBound(data, &bounds_[entry]);
  });
  return data;
}

inline const PrecomputedScorer::EntryData& PrecomputedScorer::Filled(
    TAVRIN_ULONG entry) const {
  if (entry_state_[entry].load(std::memory_order_acquire) == kReady) {
    return entries_[entry];
  }
  return Entry(entry);
}

void PrecomputedScorer::FillAll(unsigned threads) const {
  if (all_filled_.load(std::memory_order_acquire)) return;
  if (threads == 0) threads = std::min(kFillThreads, DefaultThreadCount());
  ParallelForBlocks(entry_count_, 1024, threads,
                    [this](std::size_t begin, std::size_t end) {
                      for (std::size_t e = begin; e < end; ++e) {
                        Entry(static_cast<TAVRIN_ULONG>(e));
                      }
                    });
  all_filled_.store(true, std::memory_order_release);
}

void PrecomputedScorer::MakeSpecialsReady(TAVRIN_ULONG entry) const {
  // Written into fields of the entry that no reader of its other fields
  // touches; readers of these wait for the state.
  EntryData& data = entries_[entry];
  FillOnce(special_state_[entry], [this, &data] {
    KeptRecords records(*this);
    FillSpecials(records, &data);
  });
}

double PrecomputedScorer::Score(TAVRIN_ULONG first, TAVRIN_ULONG second,
                                const Tuning& tuning) const {
  // An entry out of range is filled for this score alone, into records on
  // the stack (an entry makes at most two).
  class LocalRecords final : public RecordSource {
   public:
    S_DEF* New() override { return &records_[used_++]; }

   private:
    S_DEF records_[2];
    int used_ = 0;
  };
  LocalRecords local_first_records;
  LocalRecords local_second_records;
  EntryData local_first;
  EntryData local_second;
  const EntryData* a;
  const EntryData* b;
  if (first < entry_count_) {
    a = &Filled(first);
  } else {
    Fill(first, local_first_records, &local_first);
    FillSpecials(local_first_records, &local_first);
    a = &local_first;
  }
  if (second < entry_count_) {
    b = &Filled(second);
  } else {
    Fill(second, local_second_records, &local_second);
    FillSpecials(local_second_records, &local_second);
    b = &local_second;
  }
  const auto specials = [this, first, second] {
    if (first < entry_count_) MakeSpecialsReady(first);
    if (second < entry_count_) MakeSpecialsReady(second);
  };
  PrecomputedSteps<EntryData, const decltype(specials)> steps{*a, *b,
                                                              specials};
  return tavrin_ws::ComposeScore(steps, *a->def, *b->def, StepTuning(tuning));
}

double PrecomputedScorer::UpperBound(TAVRIN_ULONG first, TAVRIN_ULONG second,
                                     const Tuning& tuning) const {
  if (first >= entry_count_ || second >= entry_count_ || !BoundHolds(tuning)) {
    return std::numeric_limits<double>::infinity();
  }
  const EntryData& a = Filled(first);
  Filled(second);
  return ComposeBound(bounds_[first], bounds_[second],
                      PlaceOnPath{*a.class_path}, tuning);
}

void PrecomputedScorer::PlacesOf(TAVRIN_ULONG entry,
                                 PathPlaces* places) const {
  places->entry = entry;
  places->in_range = entry < entry_count_;
  std::memset(places->place, PathPlaces::kAbsent, sizeof places->place);
  if (!places->in_range) return;
  const unsigned short* codes = Filled(entry).class_path->codes;
  for (int i = 0; i < HYPERNYM_PATH_MAX && codes[i] != PATH_END; ++i) {
    unsigned char& place = places->place[codes[i]];
    if (place == PathPlaces::kAbsent) place = static_cast<unsigned char>(i);
  }
}

double PrecomputedScorer::UpperBound(const PathPlaces& first,
                                     TAVRIN_ULONG second,
                                     const Tuning& tuning) const {
  if (!first.in_range || second >= entry_count_ || !BoundHolds(tuning)) {
    return std::numeric_limits<double>::infinity();
  }
  Filled(second);
  return ComposeBound(bounds_[first.entry], bounds_[second],
                      PlaceFromTable{first}, tuning);
}

}  // namespace tavrin::host
