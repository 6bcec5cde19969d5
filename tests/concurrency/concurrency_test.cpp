// Threads that each score with an object of their own, on one loaded
// knowledge base, get exactly the scores of a single thread; threads that
// judge relations on one shared loaded object get the single-thread answers.
// Run under ThreadSanitizer by scripts/test-all.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "gtest/gtest.h"
#include "scratch_dir.h"
#include "tavrin_kb.h"
#if defined(TAVRIN_HAVE_KB_GENERATOR)
#include "kb_generator.h"
#endif

namespace {

constexpr int kThreads = 8;
constexpr std::size_t kPairs = 20000;

struct Pair {
  TAVRIN_ULONG a;
  TAVRIN_ULONG b;
};

// Every entry with itself, then seeded random pairs (both orders occur).
std::vector<Pair> SomePairs(std::size_t count) {
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  std::vector<Pair> pairs;
  for (TAVRIN_ULONG e = 0; e < n && pairs.size() < count; ++e) {
    pairs.push_back({e, e});
  }
  std::uint64_t state = 42;
  while (pairs.size() < count) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto a = static_cast<TAVRIN_ULONG>((state >> 33) % n);
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto b = static_cast<TAVRIN_ULONG>((state >> 33) % n);
    pairs.push_back({a, b});
  }
  return pairs;
}

// Scores every pair with a fresh object, beginning at `start` and wrapping
// around, so that concurrent threads work on different pairs at any moment.
std::vector<double> ScoreAll(const std::vector<Pair>& pairs,
                             std::size_t start) {
  CTAVRIN_WS_API api{};
  std::vector<double> scores(pairs.size());
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const std::size_t i = (start + k) % pairs.size();
    scores[i] =
        api.CountWS(pairs[i].a, pairs[i].b, 1.5f, 0.25f, 0.125f, 0.5f, 0.125f);
  }
  return scores;
}

// Runs `work(thread_index)` on kThreads threads released at the same moment.
template <typename Work>
void RunTogether(Work work) {
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      work(t);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

bool SameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

void ExpectThreadsScoreLikeOneThread() {
  const std::vector<Pair> pairs = SomePairs(kPairs);
  const std::vector<double> expected = ScoreAll(pairs, 0);
  // A run that scores everything alike would prove nothing.
  const std::set<double> distinct(expected.begin(), expected.end());
  ASSERT_GT(distinct.size(), 20u);

  std::vector<std::vector<double>> results(kThreads);
  RunTogether([&](int t) {
    results[t] = ScoreAll(pairs, t * pairs.size() / kThreads);
  });
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      if (!SameBits(results[t][i], expected[i])) {
        ADD_FAILURE() << "pair " << pairs[i].a << ", " << pairs[i].b << ": "
                      << results[t][i] << " instead of " << expected[i];
        break;
      }
    }
  }
}

TEST(ConcurrencyTest, ThreadsScoreTheSampleLikeOneThread) {
  const tavrin::kb::Status status = tavrin::kb::LoadFile(TAVRIN_SAMPLE_KB);
  ASSERT_TRUE(status.ok) << status.message;
  ExpectThreadsScoreLikeOneThread();
}

#if defined(TAVRIN_HAVE_KB_GENERATOR)
// Generated definitions reach sizes, depths and shapes the sample does not.
TEST(ConcurrencyTest, ThreadsScoreAGeneratedKbLikeOneThread) {
  tavrin::tools::KbGeneratorOptions options;
  options.entries = 3000;
  options.concepts = 500;
  options.depth = 20;
  options.event_share = 0.4;
  options.negation_share = 0.1;
  std::ostringstream text;
  ASSERT_TRUE(tavrin::tools::GenerateKb(options, text));
  const tavrin::kb::Status status =
      tavrin::kb::LoadText(text.str(), "generated.kb");
  ASSERT_TRUE(status.ok) << status.message;
  ExpectThreadsScoreLikeOneThread();
}
#endif

// One loaded object (and copies of it) judged from several threads at once.
TEST(ConcurrencyTest, ThreadsJudgeRelationsOnOneObjectLikeOneThread) {
  const tavrin::kb::Status status = tavrin::kb::LoadFile(TAVRIN_SAMPLE_KB);
  ASSERT_TRUE(status.ok) << status.message;
  const tavrin::testing::ScratchDir dir;
  std::vector<std::string> warnings;
  const tavrin::kb::Status written = tavrin::kb::WriteSynsetIndex(
      (dir.path() / "Tavrin_Synset.idx").string(), &warnings);
  ASSERT_TRUE(written.ok) << written.message;
  const tavrin::testing::CurrentDirectory in_dir(dir.path());

  CTAVRIN_WS_API shared{};
  ASSERT_TRUE(shared.Initial_SynsetIdx());
  const unsigned short codes[] = {REL_SYNSET, REL_PAIR_A, REL_PAIR_B};

  // Declared relations first, so that true answers are among those compared.
  std::vector<Pair> pairs;
  for (const auto& group : tavrin::kb::SynonymGroups()) {
    pairs.push_back({group[0], group[1]});
  }
  for (const auto& pair : tavrin::kb::AntonymPairs()) {
    pairs.push_back({pair.first, pair.second});
  }
  for (const auto& pair : tavrin::kb::ConversePairs()) {
    pairs.push_back({pair.first, pair.second});
  }
  const std::vector<Pair> more = SomePairs(kPairs);
  pairs.insert(pairs.end(), more.begin(), more.end());

  auto judge_all = [&](CTAVRIN_WS_API& api) {
    std::vector<char> answers;
    for (const Pair& p : pairs) {
      for (unsigned short code : codes) {
        answers.push_back(api.Judge_Relation(p.a, p.b, code));
      }
    }
    return answers;
  };
  const std::vector<char> expected = judge_all(shared);
  ASSERT_NE(std::count(expected.begin(), expected.end(), 1), 0);

  std::vector<std::vector<char>> results(kThreads);
  RunTogether([&](int t) {
    if (t % 2 == 0) {
      results[t] = judge_all(shared);
    } else {
      CTAVRIN_WS_API copy{};
      copy = shared;
      results[t] = judge_all(copy);
    }
  });
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(results[t], expected) << "thread " << t;
  }
}

}  // namespace
