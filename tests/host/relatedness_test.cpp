// The relatedness measure: each tie between two senses raises the pair and
// is named, pairs without ties keep their similarity, and the similarity
// measure stays the library's score to the bit.
#include "relatedness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "tavrin_kb.h"
#include "tavrin_tuning.h"
#include "word_lookup.h"
#include "word_scorer.h"

namespace tavrin::host {
namespace {

// Each pair of the table below is tied by one thing only.
constexpr char kKb[] = R"(role agent
concept thing
concept person : thing
concept event
concept ceremony : event
concept act : event
concept feeding : act
concept state
concept quality
concept music : event
concept sport : event
concept gear : thing
concept stone : thing
entry bride n = person
entry wedding n = ceremony
entry woman n = person
entry marriage n = state
entry ceremony n = ceremony
entry pregnancy n = state
entry pregnant adj = quality
entry eat v = feeding
entry eater n = person (agent: feeding)
entry diner n = person (agent: feeding)
entry concert n = music
entry opera n = music
entry performance n = event
entry drama n = event
entry tennis n = sport
entry racket n = gear
entry net n = gear
entry rock n = stone
entry rock n = music
entry pebble n = stone
sense bride bride.n.01 "a woman in her own wedding"
sense wedding wedding.n.01 "the ceremony of marriage"
sense pregnancy pregnancy.n.01 "the state of carrying a child"
sense pregnant pregnant.a.01 "carrying a child"
sense eat eat.v.01 "take in food"
sense eater eater.n.01 "one who eats"
sense diner diner.n.01 "one who dines"
sense concert concert.n.01 "a performance of music"
sense opera opera.n.01 "a drama set to music"
sense performance performance.n.01 "a show"
sense tennis tennis.n.01 "a game with rackets"
sense racket racket.n.01 "a bat with strings"
sense net net.n.01 "a barrier across the court"
sense rock@1 rock.n.01 "a lump of stone"
sense rock@2 rock.n.02 "loud music with a beat"
sense pebble pebble.n.01 "a small stone"
glosswords bride.n.01 woman wedding
glosswords wedding.n.01 ceremony marriage
glosswords concert.n.01 performance
glosswords opera.n.01 drama performance
glosswords performance.n.01 drama
glosswords rock.n.02 concert
link derivation pregnant.a.01 pregnancy.n.01
link derivation eat.v.01 eater.n.01
link hypernym concert.n.01 performance.n.01
link topic racket.n.01 tennis.n.01
link topic net.n.01 tennis.n.01
link hypernym pebble.n.01 rock.n.01
)";

class RelatednessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const tavrin::kb::Status loaded = tavrin::kb::LoadText(kKb, "t.kb");
    ASSERT_TRUE(loaded.ok) << loaded.message;
  }
  static TAVRIN_ULONG E(const char* typed) {
    const std::vector<TAVRIN_ULONG> senses = SensesOf(typed);
    EXPECT_EQ(senses.size(), 1u) << typed;
    return senses.empty() ? 0 : senses[0];
  }
  RelatednessTerms Terms(const char* a, const char* b) {
    RelatednessTerms terms;
    const double score = RelatednessOf(scorer_, E(a), E(b), &terms);
    EXPECT_EQ(score, terms.score);
    return terms;
  }
  WordScorer scorer_{Tuning{}};
};

TEST_F(RelatednessTest, EachTieRaisesThePairAndIsNamed) {
  // One gloss names a word of the other.
  RelatednessTerms t = Terms("bride", "wedding");
  EXPECT_GT(t.mention, 0);
  EXPECT_EQ(t.mentioned_word, "wedding");
  EXPECT_GT(t.score, t.similarity);
  // A derivation between the two senses, and the bridge through it.
  t = Terms("pregnant", "pregnancy");
  EXPECT_EQ(t.link_kind, "derivation");
  EXPECT_TRUE(t.bridged);
  EXPECT_EQ(t.bridge_entry, E("pregnancy"));
  // Across parts of speech, a derived sense like the other bridges them.
  t = Terms("eat", "diner");
  EXPECT_EQ(t.link, 0);
  ASSERT_TRUE(t.bridged);
  EXPECT_EQ(t.bridge_entry, E("eater"));
  EXPECT_GT(t.score, t.similarity);
  // Shared gloss words, and a gloss word of one in a hypernym's gloss of
  // the other (drama, in performance's); the terms read either order alike.
  t = Terms("concert", "opera");
  EXPECT_EQ(t.shared_words, std::vector<std::string>{"performance"});
  const RelatednessTerms reversed = Terms("opera", "concert");
  EXPECT_EQ(reversed.raised, t.raised);
  EXPECT_GT(t.overlap, 0);
  RelatednessTerms hypernym_gloss_only = Terms("opera", "performance");
  EXPECT_TRUE(hypernym_gloss_only.shared_words ==
              std::vector<std::string>{"drama"});
  // Each shared word counts 1 - 2^-n of its weight: performance shared
  // (0.4 / 2) and drama through concert's hypernym (0.3 / 2), together
  // 1 - 0.8 * 0.85; drama alone of two glosses; drama alone of a gloss and
  // a hypernym's.
  EXPECT_DOUBLE_EQ(t.overlap, 1 - 0.8 * 0.85);
  EXPECT_DOUBLE_EQ(reversed.overlap, t.overlap);
  EXPECT_DOUBLE_EQ(hypernym_gloss_only.overlap, 0.2);
  EXPECT_DOUBLE_EQ(Terms("performance", "concert").overlap, 0.15);
  EXPECT_DOUBLE_EQ(Terms("concert", "performance").overlap, 0.15);
  // A topic both belong to.
  t = Terms("racket", "net");
  EXPECT_EQ(t.shared_topic, "tennis.n.01");
  EXPECT_GT(t.topic, 0);
  EXPECT_EQ(t.link, 0);
  // A link of a kind the taxonomy already holds raises nothing.
  t = Terms("pebble", "rock#n@1");
  EXPECT_EQ(t.link, 0);
  EXPECT_EQ(t.score, t.similarity);
}

TEST_F(RelatednessTest, UntiedPairsKeepTheirSimilarityAndRareSensesCountLess) {
  for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
           {"bride", "racket"}, {"pebble", "tennis"}, {"woman", "wedding"}}) {
    SCOPED_TRACE(std::string(a) + " " + b);
    const RelatednessTerms t = Terms(a, b);
    EXPECT_EQ(t.raised, 0);
    EXPECT_EQ(t.score, t.similarity);
  }
  // Entries without a sense line: the similarity, to the bit.
  EXPECT_EQ(RelatednessOf(scorer_, E("woman"), E("marriage")),
            scorer_.Score(E("woman"), E("marriage")));
  // The same one tie (a gloss naming the other's word) raises a word's
  // second sense less than a first sense.
  const RelatednessTerms second = Terms("rock#n@2", "concert");
  const RelatednessTerms first = Terms("bride", "wedding");
  EXPECT_GT(second.mention, 0);
  EXPECT_GT(second.raised, 0);
  EXPECT_LT(second.raised, first.raised);
}

// The similarity measure is CountWS itself on every pair, under every sense
// rule's scorer, and relatedness never falls below it.
TEST_F(RelatednessTest, SimilarityIsTheLibrarysScoreToTheBit) {
  const Tuning tuning;
  CTAVRIN_WS_API api{};
  SenseChoice similarity;
  SenseChoice relatedness;
  relatedness.measure = Measure::kRelatedness;
  WordScorer by_similarity(tuning, similarity);
  WordScorer by_relatedness(tuning, relatedness);
  const TAVRIN_ULONG n = EntryCount();
  ASSERT_GE(n * n, 400u);
  for (TAVRIN_ULONG a = 0; a < n; ++a) {
    for (TAVRIN_ULONG b = 0; b < n; ++b) {
      const double library = api.CountWS(a, b, tuning.alpha, tuning.w_class,
                                          tuning.w_frame, tuning.w_def,
                                          tuning.bonus);
      const double ours = by_similarity.PairScore(a, b);
      ASSERT_EQ(std::memcmp(&library, &ours, sizeof ours), 0)
          << SenseName(a) << " " << SenseName(b);
      ASSERT_GE(by_relatedness.PairScore(a, b), library)
          << SenseName(a) << " " << SenseName(b);
    }
  }
}

// The best pair of two sense lists is the best of every pair's own score,
// under each rule: what the search leaves uncomputed never wins.
TEST_F(RelatednessTest, TheBestPairIsTheBestOfEveryPairsScore) {
  const std::vector<std::vector<TAVRIN_ULONG>> lists = {
      {E("eat"), E("rock#n@1"), E("rock#n@2"), E("pregnant")},
      {E("diner"), E("pregnancy"), E("concert"), E("pebble"), E("eater")},
      {E("bride"), E("opera"), E("racket")},
      {E("wedding"), E("net"), E("performance"), E("eat")}};
  for (const SenseRule rule : {SenseRule::kMax, SenseRule::kFirst,
                               SenseRule::kRanked, SenseRule::kWeighted}) {
    SenseChoice choice;
    choice.rule = rule;
    choice.measure = Measure::kRelatedness;
    WordScorer scorer(Tuning{}, choice);
    for (const auto& x : lists) {
      for (const auto& y : lists) {
        SCOPED_TRACE(static_cast<int>(rule));
        const std::vector<int> rx = SenseRanks(x), ry = SenseRanks(y);
        SensePairScore want;
        for (std::size_t i = 0; i < x.size(); ++i) {
          for (std::size_t j = 0; j < y.size(); ++j) {
            if (rule == SenseRule::kFirst && (rx[i] != 1 || ry[j] != 1)) {
              continue;
            }
            double score = scorer.PairScore(x[i], y[j]);
            if (rule == SenseRule::kRanked) {
              score *= std::pow(1.0 - choice.decay, rx[i] - 1 + ry[j] - 1);
            }
            if (!want.found || score > want.score) {
              want = {score, x[i], y[j], true};
            }
          }
        }
        const SensePairScore got = scorer.BestRanked(x, rx, y, ry);
        EXPECT_EQ(got.found, want.found);
        EXPECT_EQ(got.score, want.score);
        EXPECT_EQ(got.first, want.first);
        EXPECT_EQ(got.second, want.second);
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::host

namespace tavrin::host {
namespace {

// Every word counts, whichever it is: forty pairs of senses, each pair's
// glosses sharing one word of its own, and forty whose first gloss names
// the second's word, all raise their pair by the same term.
TEST(RelatednessWordsTest, EverySharedOrNamedWordCounts) {
  constexpr int kPairs = 40;
  std::string text = "concept thing\n";
  const auto n = [](const char* stem, int i) {
    return std::string(stem) + std::to_string(i);
  };
  for (int i = 0; i < kPairs; ++i) {
    for (const char* stem : {"a", "b", "w", "c", "d"}) {
      text += "entry " + n(stem, i) + " n = thing\n";
    }
  }
  for (int i = 0; i < kPairs; ++i) {
    for (const char* stem : {"a", "b", "c", "d"}) {
      text += "sense " + n(stem, i) + " " + n(stem, i) + ".n.01 \"gloss\"\n";
    }
    text += "glosswords " + n("a", i) + ".n.01 " + n("w", i) + "\n";
    text += "glosswords " + n("b", i) + ".n.01 " + n("w", i) + "\n";
    text += "glosswords " + n("c", i) + ".n.01 " + n("d", i) + "\n";
  }
  const tavrin::kb::Status loaded = tavrin::kb::LoadText(text, "words.kb");
  ASSERT_TRUE(loaded.ok) << loaded.message;
  WordScorer scorer{Tuning{}};
  const auto one = [](const std::string& word) {
    return FindTypedSenses(word).senses.at(0);
  };
  RelatednessTerms first_shared;
  RelatednessTerms first_named;
  for (int i = 0; i < kPairs; ++i) {
    SCOPED_TRACE(i);
    RelatednessTerms shared;
    RelatednessOf(scorer, one(n("a", i)), one(n("b", i)), &shared);
    EXPECT_EQ(shared.shared_words, std::vector<std::string>{n("w", i)});
    EXPECT_DOUBLE_EQ(shared.overlap, 0.2);  // 0.4 * (1 - 1/2)
    RelatednessTerms named;
    RelatednessOf(scorer, one(n("c", i)), one(n("d", i)), &named);
    EXPECT_EQ(named.mentioned_word, n("d", i));
    if (i == 0) {
      first_shared = shared;
      first_named = named;
      EXPECT_GT(named.mention, 0);
    }
    EXPECT_EQ(shared.score, first_shared.score);
    EXPECT_EQ(named.score, first_named.score);
    // Words of other pairs are no ties.
    RelatednessTerms apart;
    RelatednessOf(scorer, one(n("a", i)), one(n("b", (i + 1) % kPairs)),
                  &apart);
    EXPECT_EQ(apart.overlap, 0);
    EXPECT_EQ(apart.score, apart.similarity);
  }
  tavrin::kb::Unload();
}

}  // namespace
}  // namespace tavrin::host

namespace tavrin::host {
namespace {

// The measure's table follows each load on the same thread: a knowledge
// base loaded after another, its glosses changed, is read as it now is.
TEST_F(RelatednessTest, EachLoadIsReadAfresh) {
  EXPECT_GT(Terms("bride", "wedding").mention, 0);
  EXPECT_TRUE(Terms("racket", "net").shared_topic == "tennis.n.01");
  std::string changed = kKb;
  const std::string from = "glosswords bride.n.01 woman wedding\n";
  ASSERT_NE(changed.find(from), std::string::npos);
  changed.replace(changed.find(from), from.size(),
                  "glosswords bride.n.01 woman\n");
  ASSERT_TRUE(tavrin::kb::LoadText(changed, "t2.kb").ok);
  const RelatednessTerms after = Terms("bride", "wedding");
  EXPECT_EQ(after.mention, 0);
  EXPECT_TRUE(after.mentioned_word.empty());
  EXPECT_TRUE(Terms("racket", "net").shared_topic == "tennis.n.01");
}

}  // namespace
}  // namespace tavrin::host

namespace tavrin::host {
namespace {

// The words of a sense's hypernym's gloss are that hypernym's alone: the
// gloss of the sense listed after it does not count with them. ox's
// hypernym (beast) is glossed "aaa", the next sense's gloss is "zzz"; yak's
// gloss has both, so ox and yak share one word through the hypernym.
TEST(RelatednessWordsTest, AHypernymsGlossWordsAreItsOwn) {
  const char kb[] =
      "concept thing\n"
      "entry aaa n = thing\nentry zzz n = thing\nentry ox n = thing\n"
      "entry next n = thing\nentry beast n = thing\nentry yak n = thing\n"
      "sense ox ox.n.01 \"an ox\"\n"
      "sense next next.n.01 \"the next\"\n"
      "sense beast beast.n.01 \"a beast\"\n"
      "sense yak yak.n.01 \"a yak\"\n"
      "glosswords next.n.01 zzz\n"
      "glosswords beast.n.01 aaa\n"
      "glosswords yak.n.01 aaa zzz\n"
      "link hypernym ox.n.01 beast.n.01\n";
  ASSERT_TRUE(tavrin::kb::LoadText(kb, "ox.kb").ok);
  WordScorer scorer{Tuning{}};
  RelatednessTerms terms;
  RelatednessOf(scorer, FindTypedSenses("ox").senses.at(0),
                FindTypedSenses("yak").senses.at(0), &terms);
  EXPECT_DOUBLE_EQ(terms.overlap, 0.15);  // 0.3 * (1 - 1/2)
  RelatednessTerms reversed;
  RelatednessOf(scorer, FindTypedSenses("yak").senses.at(0),
                FindTypedSenses("ox").senses.at(0), &reversed);
  EXPECT_DOUBLE_EQ(reversed.overlap, 0.15);
  tavrin::kb::Unload();
}

}  // namespace
}  // namespace tavrin::host
