// The score format, and the output line of `pairs` that carries it.
#include "score_format.h"

#include "pair_chunks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavrin::host {
namespace {

TEST(ScoreFormatTest, SixDecimals) {
  EXPECT_EQ(FormatScore(0.8125), "0.812500");
  EXPECT_EQ(FormatScore(1.0), "1.000000");
}

// Scores were written with printf's "%.6f"; the faster writer must give the
// same bytes, ties of the rounding, infinities, NaN and huge values included
// (the tuning values may be anything a float holds).
TEST(ScoreFormatTest, SameBytesAsPrintf) {
  std::vector<double> values = {
      0.0, -0.0, 0.0000005, 0.0000015, 0.0000025, 0.9999995, 2.5e-7, 0.875,
      1e300, -1e-300, std::numeric_limits<double>::max(),
      std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 bits(20261222);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(static_cast<double>(bits() % 2000001) / 2000000.0);
    std::uint64_t raw = bits();
    double any;
    std::memcpy(&any, &raw, sizeof any);
    values.push_back(any);
  }
  for (double v : values) {
#if defined(_WIN32)
    // The Windows C library spells infinities and NaN its own way; the
    // program writes them as everywhere else ("inf", "nan").
    if (!std::isfinite(v)) continue;
#endif
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.6f", v);
    ASSERT_EQ(FormatScore(v), expected) << v;
  }
}

TEST(PairOutputLineTest, LineAsReadThenItsScore) {
  PairLineParts pair;
  PairLineParts blank;
  blank.blank = true;
  PairLineParts header;
  header.header = true;
  struct Case {
    const char* text;
    const PairLineParts* parts;
    std::optional<double> score;
    const char* want;
  };
  const Case cases[] = {
      {" car \t bus\textra", &pair, 0.8125, " car \t bus\textra\t0.812500\n"},
      {"zebra\tcar", &pair, std::nullopt, "zebra\tcar\t\n"},
      {"word1\tword2\tsim", &header, std::nullopt, "word1\tword2\tsim\tscore\n"},
      {"  \t ", &blank, std::nullopt, "  \t \n"},
      {"", &blank, std::nullopt, "\n"},
  };
  std::string out = "kept|";
  std::string want = "kept|";
  for (const Case& c : cases) {
    AppendPairOutputLine(c.text, *c.parts, c.score, &out);
    want += c.want;
  }
  EXPECT_EQ(out, want);
}

}  // namespace
}  // namespace tavrin::host
