// score_engine.h - which engine scores the sense pairs of a word score.
#ifndef TAVRIN_HOST_SCORE_ENGINE_H_
#define TAVRIN_HOST_SCORE_ENGINE_H_

namespace tavrin::host {

// Both give CTAVRIN_WS_API::CountWS's double, bit for bit.
enum class ScoreEngine {
  // PrecomputedScorer: each entry's data fetched once per loaded knowledge
  // base, then the library's step code over it. The default.
  kPrecomputed,
  // CountWS itself on every pair, for checking the other.
  kLibrary,
};

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SCORE_ENGINE_H_
