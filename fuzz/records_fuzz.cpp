// Raw definition records through CountWS and every member of the similarity
// library, with the bundled knowledge base loaded: two entries of it are
// given the fuzzed records as their definitions.
//
// Beyond "no crash", it checks:
// - a score is bit-identical when repeated on one object and on a fresh one;
// - a canonical record (the first one, sorted by the library) scored against
//   itself gives the identity score, 1 under the default tuning, damped by
//   0.35 or 0.3 only when the role-pair or negation-pair test holds;
// - the tree matching counts the same either way round;
// - the step count of two codes is the same either way round;
// - a sub-definition copied from the root of a canonical record keeps every
//   node.
//
// Input: a flags byte, two entry picks, two start nodes, four tuning bytes,
// then the bytes of the two records (zero-filled when short).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Tavrin_Api.h"
#include "Tavrin_WS_Api.h"
#include "knowledge_base.h"
#include "record_check.h"
#include "tavrin_ws_api_peer.h"

namespace {

using Peer = TavrinWsApiTestPeer;
namespace kb = tavrin::kb;

struct Tuning {
  float alpha, weight_class, weight_frame, weight_def, match_bonus;
};
constexpr Tuning kDefaultTuning = {1.5f, 0.5f, 0.125f, 0.25f, 0.125f};
constexpr Tuning kTunings[] = {
    kDefaultTuning,
    {0.0f, 0.5f, 0.125f, 0.25f, 0.125f},  // a zero divisor when steps are 0
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    {-1.0f, 2.0f, 0.0f, 3.0f, -0.5f},
};

// The installed knowledge base, kept writable here: two extra records at the
// end of its record table serve as the fuzzed definitions.
kb::KnowledgeBase* g_kb = nullptr;
std::uint32_t g_first_slot = 0;

bool LoadSampleOnce() {
  if (g_kb != nullptr) return true;
  std::ifstream in(TAVRIN_SAMPLE_KB, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  std::string error;
  std::unique_ptr<kb::KnowledgeBase> parsed =
      kb::ParseKnowledgeBase(text, "sample.kb", &error);
  Require(parsed != nullptr, "the bundled knowledge base loads");
  g_first_slot = static_cast<std::uint32_t>(parsed->records.size());
  parsed->records.AppendZeroed(2);
  g_kb = parsed.get();
  kb::Install(std::move(parsed));
  return true;
}

// Codes folded into the knowledge base's code range (plus the unknown code
// and no role), so that most nodes name real concepts and roles; the tree
// fields stay as fuzzed.
void FoldCodes(S_DEF* def) {
  const unsigned names = static_cast<unsigned>(g_kb->names.size());
  for (S_DEF_NODE& node : def->Node) {
    node.Sememe = node.Sememe % (names + 1) == names
                      ? kb::kUnknownCode
                      : static_cast<unsigned short>(node.Sememe % (names + 1));
    node.Role = node.Role % (names + 1) == names
                    ? ROLE_NONE
                    : static_cast<unsigned short>(node.Role % (names + 1));
  }
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double Score(CTAVRIN_WS_API& api, TAVRIN_ULONG a, TAVRIN_ULONG b,
             const Tuning& t) {
  return api.CountWS(a, b, t.alpha, t.weight_class, t.weight_frame,
                     t.weight_def, t.match_bonus);
}

void CheckScoreIsReproducible(TAVRIN_ULONG a, TAVRIN_ULONG b, const Tuning& t) {
  CTAVRIN_WS_API api{};
  const double first = Score(api, a, b, t);
  Require(SameBits(Score(api, a, b, t), first), "score repeats on one object");
  CTAVRIN_WS_API fresh{};
  Require(SameBits(Score(fresh, a, b, t), first), "score repeats on a new one");
}

unsigned char MatchCount(CTAVRIN_WS_API& api, const S_DEF& a, const S_DEF& b,
                         int start_a, int start_b) {
  Peer::MatchNum(api) = 0;
  Peer::Def_Compare(api, &a, &b, start_a, start_b);
  return Peer::MatchNum(api);
}

bool HoldsUnknownCode(const S_DEF& def) {
  for (int i = 0; i < def.NodeNum; ++i) {
    if (def.Node[i].Sememe == kb::kUnknownCode) return true;
  }
  return false;
}

// Every private member on the raw records: bounded reads, bounded work.
void CallEveryMember(CTAVRIN_WS_API& api, const S_DEF& a, const S_DEF& b,
                     int start_a, int start_b) {
  Peer::CountSpecialClass(api, &a);
  Peer::FindSpecialDomain1(api, &a, b.Node[0].Role);
  Peer::FindSpecialDomain2(api, &a, b.Node[0].Role);
  Peer::CountSpecialDomain(api, &a, &b);
  Peer::CountSpecialDomain(api, &a, &b, a.Node[1].Role, b.Node[1].Role);
  Peer::CountSpecialDomainNegative(api, &a, &b);
  Peer::CountSpecialDomainNegative(api, &b, &a);
  Peer::MatchNum(api) = 0;
  Peer::Capture_Def_CoEvent(api, &a, &b);
  S_DEF target;
  std::memcpy(&target, &b, sizeof target);  // whatever was there before
  Peer::Capture_Def(api, &a, &target, start_a & 63);
  Require(target.NodeNum <= DEF_MAX_NODES, "a copy holds at most 64 nodes");
  Peer::Capture_Def(api, &a, &target, start_b & 63);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  LoadSampleOnce();
  std::uint8_t head[9] = {};
  S_DEF a{}, b{};
  std::size_t offset = 0;
  const auto take = [&](void* out, std::size_t n) {
    const std::size_t k = size - offset < n ? size - offset : n;
    std::memcpy(out, data + offset, k);
    offset += k;
  };
  take(head, sizeof head);
  take(&a, sizeof a);
  take(&b, sizeof b);
  const std::uint8_t flags = head[0];
  if (flags & 1) {
    FoldCodes(&a);
    FoldCodes(&b);
  }
  const TAVRIN_ULONG entries =
      static_cast<TAVRIN_ULONG>(g_kb->entries.size());
  const TAVRIN_ULONG x = head[1] % entries;
  TAVRIN_ULONG y = head[2] % entries;
  if (y == x) y = (x + 1) % entries;
  const int start_a = head[3] % 80 - 8;
  const int start_b = head[4] % 80 - 8;
  Tuning fuzzed = kTunings[(flags >> 1) % 4];
  // Tuning values from the input too: zeros, negatives, NaN and infinities.
  if (flags & 8) {
    const float specials[] = {0.0f, -0.0f, 1e-30f, 1e30f, -2.0f,
                              __builtin_inff(), __builtin_nanf("")};
    fuzzed.alpha = specials[head[5] % 7];
    fuzzed.weight_def = specials[head[6] % 7];
    fuzzed.match_bonus = specials[head[7] % 7];
    fuzzed.weight_frame = specials[head[8] % 7];
  }

  std::uint32_t& slot_x = g_kb->entry_record.Mutable(x);
  std::uint32_t& slot_y = g_kb->entry_record.Mutable(y);
  const std::uint32_t saved_x = slot_x, saved_y = slot_y;
  S_DEF& record_a = g_kb->records.Mutable(g_first_slot);
  S_DEF& record_b = g_kb->records.Mutable(g_first_slot + 1);

  // Raw records as two entries' definitions, and against a real entry.
  record_a = a;
  record_b = b;
  slot_x = g_first_slot;
  slot_y = g_first_slot + 1;
  CheckScoreIsReproducible(x, y, fuzzed);
  CheckScoreIsReproducible(y, x, kDefaultTuning);
  CheckScoreIsReproducible(x, (y + 1) % entries, fuzzed);

  CTAVRIN_WS_API api{};
  Require(MatchCount(api, a, b, start_a, start_b) ==
              MatchCount(api, b, a, start_b, start_a),
          "tree matching counts the same either way round");
  Require(Peer::CountSteps(api, a.Node[0].Sememe, b.Node[0].Sememe) ==
              Peer::CountSteps(api, b.Node[0].Sememe, a.Node[0].Sememe),
          "step count the same either way round");
  CallEveryMember(api, a, b, start_a, start_b);
  CallEveryMember(api, b, a, start_b, start_a);

  // The first record made canonical, scored against itself.
  S_DEF canonical = a;
  TaxApi.Def_Sort(&canonical);
  RequireCanonical(canonical);
  record_a = canonical;
  const double identity = Score(api, x, x, kDefaultTuning);
  const bool bonus = TaxApi.Def_Match(&canonical, &canonical, 0, 0) >= 0;
  if (!HoldsUnknownCode(canonical)) {
    Require(bonus, "a record without unknown codes matches itself");
  }
  // w_def * 2n / 2n + (w_class + w_frame) + bonus, exact in binary.
  double expected = 0.25 + (0.625 + (bonus ? 0.125 : 0.0));
  if (Peer::CountSpecialDomain(api, &canonical, &canonical)) {
    expected *= 0.35;
  } else if (Peer::CountSpecialDomainNegative(api, &canonical, &canonical)) {
    expected *= 0.3;
  }
  Require(SameBits(identity, expected), "a record scores the identity");
  Require(MatchCount(api, canonical, canonical, 0, 0) == canonical.NodeNum,
          "every node of a canonical record matches itself");
  S_DEF copy;
  Peer::Capture_Def(api, &canonical, &copy, 0);
  Require(copy.NodeNum == canonical.NodeNum,
          "the sub-definition under the root is the whole record");

  slot_x = saved_x;
  slot_y = saved_y;
  return 0;
}
