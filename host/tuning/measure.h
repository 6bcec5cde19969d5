// measure.h - which question a score answers: how alike two words are
// (similarity, the library's score) or how closely they are related
// (relatedness: the same score, raised by what the knowledge base's senses
// tie together beyond the taxonomy; relatedness.h).
#ifndef TAVRIN_HOST_MEASURE_H_
#define TAVRIN_HOST_MEASURE_H_

#include <optional>
#include <string_view>

namespace tavrin::host {

enum class Measure { kSimilarity, kRelatedness };

// "similarity" or "relatedness". Inline, so that option parsers need
// nothing else of this layer.
inline std::string_view MeasureName(Measure measure) {
  return measure == Measure::kRelatedness ? "relatedness" : "similarity";
}
// The measure of that name; nullopt for any other text.
inline std::optional<Measure> ParseMeasure(std::string_view name) {
  if (name == "similarity") return Measure::kSimilarity;
  if (name == "relatedness") return Measure::kRelatedness;
  return std::nullopt;
}

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_MEASURE_H_
