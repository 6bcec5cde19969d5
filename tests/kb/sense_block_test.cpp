// The senses' block of an image read back: a block as the writer makes it
// gives the senses it was made of, and each damage a refitted checksum no
// longer catches (a count, a cut, a span, a member, a link, the order by
// name) is refused for its own reason, leaving no senses half read.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "knowledge_base.h"
#include "sense_image.h"
#include "tavrin_kb.h"

namespace tavrin::kb {
namespace {

// Entries 0..6; senses with glosses, examples, several members, gloss
// words and links of two kinds, one of them reversed.
constexpr char kText[] =
    "concept thing\nconcept animal : thing\nconcept event\n"
    "entry dog n = animal\n"
    "entry dog v = event\n"
    "entry domestic_dog n = animal\n"
    "entry canine n = animal\n"
    "entry bark v = event\n"
    "entry bark n = thing\n"
    "entry wolf n = animal\n"
    "synonyms dog@1 domestic_dog\n"
    "sense domestic_dog dog.n.01 \"a tame canine\" \"the dog barked\" "
    "\"dogs everywhere\"\n"
    "sense dog@2 dog.v.01 \"follow closely\"\n"
    "sense canine canine.n.01\n"
    "sense bark@1 bark.v.01 \"make a noise like a dog\" \"it barked\"\n"
    "sense wolf wolf.n.01 \"a wild canine\"\n"
    "glosswords dog.n.01 canine wolf\n"
    "glosswords wolf.n.01 canine\n"
    "link hypernym dog.n.01 canine.n.01\n"
    "link hypernym wolf.n.01 canine.n.01\n"
    "link derivation bark.v.01 dog.n.01\n";

constexpr std::size_t kEntries = 7;

class SenseBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Status loaded = LoadText(kText, "t.kb");
    ASSERT_TRUE(loaded.ok) << loaded.message;
    ASSERT_EQ(Current()->entries.size(), kEntries);
    senses_ = Current()->senses;
    senses_.text = Current()->senses.text;
    ASSERT_EQ(senses_.size(), 5u);
    ASSERT_EQ(senses_.links.size(), 6u);  // each link and its reverse
    ASSERT_EQ(senses_.link_kinds.size(), 2u);
    ASSERT_EQ(senses_.examples.size(), 3u);
    ASSERT_EQ(senses_.members.size(), 6u);
  }

  // Reads `block`; on success, what was read; on failure, the reason, with
  // the senses checked to be left empty.
  static std::string Read(const std::string& block, bool with_order,
                          SenseData* out, std::size_t entries = kEntries) {
    const char* what = "unset";
    const bool ok = ReadSenseBlock(block, entries, with_order, out, &what);
    if (ok) return "ok";
    EXPECT_TRUE(out->empty());
    EXPECT_TRUE(out->links.empty());
    EXPECT_TRUE(out->members.empty());
    return what;
  }

  SenseData senses_;
};

TEST_F(SenseBlockTest, ABlockReadsBackAsTheSensesItWasMadeOf) {
  for (const bool with_order : {false, true}) {
    SCOPED_TRACE(with_order);
    const std::string block = SenseBlockOf(senses_, with_order);
    SenseData back;
    ASSERT_EQ(Read(block, with_order, &back), "ok");
    EXPECT_EQ(back.text, senses_.text);
    ASSERT_EQ(back.size(), senses_.size());
    for (std::uint32_t s = 0; s < back.size(); ++s) {
      EXPECT_EQ(back.NameOf(s), senses_.NameOf(s));
      EXPECT_EQ(back.glosses[s].offset, senses_.glosses[s].offset);
      EXPECT_EQ(back.glosses[s].size, senses_.glosses[s].size);
    }
    EXPECT_EQ(back.example_starts, senses_.example_starts);
    EXPECT_EQ(back.member_starts, senses_.member_starts);
    EXPECT_EQ(back.members, senses_.members);
    EXPECT_EQ(back.word_starts, senses_.word_starts);
    EXPECT_EQ(back.gloss_words, senses_.gloss_words);
    EXPECT_EQ(back.link_starts, senses_.link_starts);
    ASSERT_EQ(back.links.size(), senses_.links.size());
    for (std::size_t k = 0; k < back.links.size(); ++k) {
      EXPECT_EQ(back.links[k].target, senses_.links[k].target);
      EXPECT_EQ(back.links[k].kind, senses_.links[k].kind);
      EXPECT_EQ(back.links[k].reverse, senses_.links[k].reverse);
    }
    EXPECT_EQ(back.link_kinds, senses_.link_kinds);
    EXPECT_EQ(back.by_name, senses_.by_name);
    EXPECT_EQ(back.sense_of_entry, senses_.sense_of_entry);
  }
  // Without senses the block is all zero counts, and reads as no senses.
  const SenseData none;
  const std::string empty = SenseBlockOf(none, true);
  SenseData back;
  EXPECT_EQ(Read(empty, true, &back), "ok");
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(Read(SenseBlockOf(none, false), false, &back), "ok");
}

TEST_F(SenseBlockTest, EachDamageIsRefusedForItsReason) {
  using Change = std::function<void(SenseData*)>;
  const std::uint32_t count = static_cast<std::uint32_t>(senses_.size());
  const std::uint32_t text = static_cast<std::uint32_t>(senses_.text.size());
  const struct Case {
    const char* name;
    Change change;
    const char* reason;  // with and without the order by name
    const char* ordered_reason;
  } cases[] = {
      {"a link to the sense count",
       [&](SenseData* s) { s->links[1].target = count; },
       "a link out of range", nullptr},
      {"a link of the kind count",
       [](SenseData* s) { s->links[2].kind = 2; },
       "a link out of range", nullptr},
      {"a link of direction 2",
       [](SenseData* s) { s->links[0].reverse = 2; },
       "a link's direction out of range", nullptr},
      {"a gloss fewer than names",
       [](SenseData* s) { s->glosses.pop_back(); },
       "senses cut apart wrongly", nullptr},
      {"examples that do not start at 0",
       [](SenseData* s) { s->example_starts[0] = 1; },
       "senses cut apart wrongly", nullptr},
      {"examples that end before the last",
       [](SenseData* s) { --s->example_starts.back(); },
       "senses cut apart wrongly", nullptr},
      {"members that fall back",
       [](SenseData* s) {
         s->member_starts[2] = s->member_starts[1];
         s->member_starts[1] = s->member_starts[2] + 1;
       },
       "senses cut apart wrongly", nullptr},
      {"a cut too short for the senses",
       [](SenseData* s) { s->word_starts.pop_back(); },
       "senses cut apart wrongly", nullptr},
      {"links that end past the last",
       [](SenseData* s) { s->link_starts.back() += 1; },
       "senses cut apart wrongly", nullptr},
      {"a name one byte past the text",
       [&](SenseData* s) {
         s->names[0].offset = text - s->names[0].size + 1;
       },
       "a sense's text out of range", nullptr},
      {"a gloss past the text",
       [&](SenseData* s) { s->glosses[3].size = text + 1; },
       "a sense's text out of range", nullptr},
      {"an example past the text",
       [&](SenseData* s) { s->examples[2].offset = text; s->examples[2].size = 1; },
       "a sense's text out of range", nullptr},
      {"a member naming the entry count",
       [](SenseData* s) { s->members[3] = kEntries; },
       "a sense member out of range or named twice",
       "a sense member out of range, or senses not in order by name"},
      {"an entry in two senses",
       [](SenseData* s) { s->members[5] = s->members[0]; },
       "a sense member out of range or named twice",
       "a sense member out of range, or senses not in order by name"},
      {"the order by name with two places swapped",
       [](SenseData* s) { std::swap(s->by_name[0], s->by_name[1]); },
       nullptr,
       "a sense member out of range, or senses not in order by name"},
      {"the order by name naming the sense count",
       [&](SenseData* s) { s->by_name[4] = count; },
       nullptr,
       "a sense member out of range, or senses not in order by name"},
      {"the order by name a place short",
       [](SenseData* s) { s->by_name.pop_back(); },
       nullptr,
       "a sense member out of range, or senses not in order by name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SenseData damaged = senses_;
    damaged.text = senses_.text;
    c.change(&damaged);
    for (const bool with_order : {false, true}) {
      SCOPED_TRACE(with_order);
      const char* reason = with_order && c.ordered_reason != nullptr
                               ? c.ordered_reason
                               : c.reason;
      SenseData back;
      const std::string got =
          Read(SenseBlockOf(damaged, with_order), with_order, &back);
      EXPECT_EQ(got, reason == nullptr ? "ok" : reason);
    }
  }
}

// Spans that end exactly at the end of the text, and a link to the last
// sense of the last kind, are sound.
TEST_F(SenseBlockTest, SpansAndLinksAtTheEdgeAreSound) {
  SenseData edge = senses_;
  edge.text = senses_.text;
  const std::uint32_t text = static_cast<std::uint32_t>(edge.text.size());
  edge.examples[2].offset = text - 1;
  edge.examples[2].size = 1;
  edge.glosses[2].offset = text;
  edge.glosses[2].size = 0;
  edge.links[0].target = static_cast<std::uint32_t>(edge.size() - 1);
  edge.links[0].kind = 1;
  edge.links[0].reverse = 1;
  for (const bool with_order : {false, true}) {
    SCOPED_TRACE(with_order);
    SenseData back;
    const std::string block = SenseBlockOf(edge, with_order);
    EXPECT_EQ(Read(block, with_order, &back), "ok");
    EXPECT_EQ(back.examples[2].offset, text - 1);
    EXPECT_EQ(back.links[0].target, edge.size() - 1);
  }
  // Wolf, the last entry, is a member: the last entry number is sound.
  // The block outlives the read: what is read views its bytes.
  const std::string block = SenseBlockOf(senses_, true);
  SenseData back;
  EXPECT_EQ(Read(block, true, &back), "ok");
  EXPECT_EQ(back.sense_of_entry[kEntries - 1], FindSense(back, "wolf.n.01"));
  EXPECT_NE(back.sense_of_entry[kEntries - 1], kNoSense);
}

// A block cut anywhere, or with bytes after it, or with a count larger
// than the bytes left, is refused.
TEST_F(SenseBlockTest, ABlockCutOrOverlongIsRefused) {
  for (const bool with_order : {false, true}) {
    SCOPED_TRACE(with_order);
    const std::string block = SenseBlockOf(senses_, with_order);
    for (std::size_t size = 0; size < block.size(); ++size) {
      SenseData back;
      const std::string got = Read(block.substr(0, size), with_order, &back);
      EXPECT_TRUE(got == "senses cut short" ||
                  got == "a count of senses beyond their block")
          << size << ": " << got;
    }
    SenseData back;
    EXPECT_EQ(Read(block + std::string(4, '\0'), with_order, &back),
              "bytes after the senses");
    EXPECT_EQ(Read(block + "x", with_order, &back), "bytes after the senses");
    // The text's length one more than the bytes that follow.
    std::string too_long = block;
    const std::uint32_t size = static_cast<std::uint32_t>(block.size() - 4 + 1);
    std::memcpy(too_long.data(), &size, 4);
    EXPECT_EQ(Read(too_long, with_order, &back),
              "a count of senses beyond their block");
    // As many bytes as follow: the text takes the whole block, and the
    // names' count after it is missing.
    std::string whole = block;
    const std::uint32_t exact = static_cast<std::uint32_t>(block.size() - 4);
    std::memcpy(whole.data(), &exact, 4);
    EXPECT_EQ(Read(whole, with_order, &back), "senses cut short");
  }
}

TEST_F(SenseBlockTest, GlossWordsMustStartAWordRecord) {
  ASSERT_FALSE(senses_.gloss_words.empty());
  std::uint32_t top = 0;
  for (std::uint32_t id : senses_.gloss_words) top = std::max(top, id);
  std::vector<bool> starts(top + 1, false);
  for (std::uint32_t id : senses_.gloss_words) starts[id] = true;
  EXPECT_TRUE(SenseWordsWithin(senses_, starts));
  std::vector<bool> short_by_one(starts.begin(), starts.end() - 1);
  EXPECT_FALSE(SenseWordsWithin(senses_, short_by_one));
  std::vector<bool> one_not_a_start = starts;
  one_not_a_start[senses_.gloss_words[0]] = false;
  EXPECT_FALSE(SenseWordsWithin(senses_, one_not_a_start));
  EXPECT_TRUE(SenseWordsWithin(SenseData(), {}));
}

}  // namespace
}  // namespace tavrin::kb
