// The precomputed scorer against CountWS on random knowledge bases and
// tunings: the two must give the same double, bit for bit, for every pair
// tried (entries out of range included), and the scorer's upper bound is
// never below the score.
//
// The first byte chooses the knowledge base: odd, the rest of the input is
// knowledge-base text (whatever loads); even, the next bytes are the
// options and seed of the knowledge-base generator, which gives event and
// material nodes, role nodes, links, frames and negated twins at the shares
// the bytes say. Twenty bytes after it are the five tuning values as raw
// floats (any bit pattern: zero, negative, infinite, NaN); pairs are scored
// under them and under the defaults.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "Tavrin_WS_Api.h"
#include "kb_generator.h"
#include "precomputed_scorer.h"
#include "record_check.h"
#include "tavrin_kb.h"
#include "tavrin_tuning.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  float Float() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | Byte();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  double Share() { return Byte() / 255.0; }
  std::uint64_t Word() {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word = word << 8 | Byte();
    return word;
  }
  std::string_view Rest() const {
    return {reinterpret_cast<const char*>(data_) + at_, size_ - at_};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool LoadGenerated(Bytes& in) {
  tavrin::tools::KbGeneratorOptions o;
  o.entries = 1 + in.Byte() % 96;
  o.roots = 1 + in.Byte() % 3;
  o.depth = 1 + in.Byte() % 14;
  o.concepts = o.roots * o.depth + in.Byte() % 48;
  o.extra_roles = in.Byte() % 4;
  o.node_distribution =
      static_cast<tavrin::tools::NodeCountDistribution>(in.Byte() % 3);
  o.min_nodes = 1 + in.Byte() % 4;
  o.max_nodes = o.min_nodes + in.Byte() % (65 - o.min_nodes);
  o.mean_nodes = o.min_nodes + (o.max_nodes - o.min_nodes) * in.Share();
  o.frame_share = in.Share();
  o.event_share = in.Share();
  o.link_share = in.Share();
  o.sense_share = in.Share();
  o.synonym_share = in.Share();
  o.negation_share = in.Share();
  o.pair_share = in.Share();
  o.seed = in.Word();
  if (!tavrin::tools::CheckKbGeneratorOptions(o).empty()) return false;
  std::ostringstream text;
  if (!tavrin::tools::GenerateKb(o, text)) return false;
  const tavrin::kb::Status loaded = tavrin::kb::LoadText(text.str(), "gen.kb");
  Require(loaded.ok, "a generated knowledge base loads");
  return true;
}

void RequireSame(const tavrin::host::PrecomputedScorer& engine,
                 CTAVRIN_WS_API& ws, TAVRIN_ULONG a, TAVRIN_ULONG b,
                 const tavrin::Tuning& t) {
  const double library =
      ws.CountWS(a, b, t.alpha, t.w_class, t.w_frame, t.w_def, t.bonus);
  const double precomputed = engine.Score(a, b, t);
  if (std::memcmp(&library, &precomputed, sizeof library) != 0) {
    std::fprintf(stderr, "entries %u and %u: CountWS %.17g, precomputed %.17g\n",
                 static_cast<unsigned>(a), static_cast<unsigned>(b), library,
                 precomputed);
    Require(false, "the two engines agree");
  }
  // The bound searches prune by: never below the score, and not a finite
  // number where the score is NaN.
  const double bound = engine.UpperBound(a, b, t);
  const bool holds = std::isnan(precomputed)
                         ? std::isnan(bound) || std::isinf(bound)
                         : bound >= precomputed;
  if (!holds) {
    std::fprintf(stderr, "entries %u and %u: score %.17g, bound %.17g\n",
                 static_cast<unsigned>(a), static_cast<unsigned>(b),
                 precomputed, bound);
    Require(false, "the bound holds");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size > 1 << 16) return 0;
  Bytes in(data, size);
  const bool from_text = (in.Byte() & 1) != 0;
  tavrin::Tuning tuning;
  tuning.alpha = in.Float();
  tuning.w_class = in.Float();
  tuning.w_frame = in.Float();
  tuning.w_def = in.Float();
  tuning.bonus = in.Float();
  if (from_text) {
    if (!tavrin::kb::LoadText(in.Rest(), "fuzz.kb").ok) return 0;
  } else if (!LoadGenerated(in)) {
    return 0;
  }

  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  const tavrin::host::PrecomputedScorer engine;
  CTAVRIN_WS_API ws;
  const tavrin::Tuning defaults;
  // Every pair of the first 10 entries and of one past the end, both ways.
  const TAVRIN_ULONG last = n < 10 ? n : 10;
  for (TAVRIN_ULONG a = 0; a <= last; ++a) {
    for (TAVRIN_ULONG b = 0; b <= last; ++b) {
      const TAVRIN_ULONG x = a == last ? n : a;
      const TAVRIN_ULONG y = b == last ? n : b;
      RequireSame(engine, ws, x, y, tuning);
      RequireSame(engine, ws, x, y, defaults);
    }
  }
  // And pairs spread over the rest.
  std::uint64_t state = size * 0x9E3779B97F4A7C15ull + n;
  for (int i = 0; i < 60 && n > 0; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const TAVRIN_ULONG a = static_cast<TAVRIN_ULONG>((state >> 33) % n);
    const TAVRIN_ULONG b = static_cast<TAVRIN_ULONG>((state >> 7) % n);
    RequireSame(engine, ws, a, b, tuning);
  }
  return 0;
}
