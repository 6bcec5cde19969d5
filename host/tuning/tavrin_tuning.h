// tavrin_tuning.h - the five tuning values handed to every CountWS call, and
// their defaults, shared by the tools, the tests, the benchmarks and the
// bindings, and installed for programs of their own:
//
//   const tavrin::Tuning t;  // the defaults
//   double score = ws.CountWS(a, b, t.alpha, t.w_class, t.w_frame, t.w_def,
//                             t.bonus);
#ifndef TAVRIN_HOST_TUNING_TAVRIN_TUNING_H_
#define TAVRIN_HOST_TUNING_TAVRIN_TUNING_H_

namespace tavrin {

// When two entries share their main concept, the score is the weighted share
// of agreeing definition nodes plus the full class and frame weights plus the
// bonus. An entry against itself agrees in every node and matches itself, so
// it scores w_def + w_class + w_frame + bonus. The defaults sum to 1, and are
// dyadic fractions so that the sum is exactly 1.0 in floating point.
//
// alpha only shapes the class term for different main concepts,
// alpha * w_class / (steps + alpha): at 0 steps the full class weight, half of
// it at `alpha` steps.
//
// The split between the weights was chosen on the development datasets (MC-30,
// RG-65) over a knowledge base imported from WordNet: the class term carrying
// half the weight ranked their pairs better than the definition term doing so.
struct Tuning {
  float alpha = 1.5f;
  float w_class = 0.5f;
  float w_frame = 0.125f;
  float w_def = 0.25f;
  float bonus = 0.125f;
};

}  // namespace tavrin

#endif  // TAVRIN_HOST_TUNING_TAVRIN_TUNING_H_
