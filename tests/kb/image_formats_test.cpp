// Images of every format a knowledge base with senses or use counts can be
// written in load to the same answers: format 4, which stores the senses'
// order by name, and formats 2 and 3, which older programs wrote and which
// rebuild that order at load. A format 4 image whose order is wrong, with
// its checksum refitted, is refused rather than served.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "image.h"
#include "knowledge_base.h"
#include "scratch_dir.h"
#include "sense_image.h"
#include "tavrin_kb.h"
#include "tavrin_kb_senses.h"

namespace tavrin::kb {
namespace {

// Sense names out of file order, so that the order by name is not the
// senses' own.
constexpr char kSenses[] =
    "concept thing\nconcept animal : thing\nconcept event\n"
    "entry dog n = animal\nentry dog v = event\nentry wolf n = animal\n"
    "entry bark v = event\nentry bark n = thing\n"
    "sense wolf wolf.n.01 \"a wild canine\"\n"
    "sense dog@1 dog.n.01 \"a tame canine\" \"the dog barked\"\n"
    "sense bark@1 bark.v.01 \"make a noise like a dog\"\n"
    "sense dog@2 dog.v.01 \"follow closely\"\n"
    "glosswords wolf.n.01 dog\n"
    "link hypernym dog.n.01 wolf.n.01\n";
constexpr char kUses[] = "uses dog@1 12\nuses bark@1 3\n";

constexpr std::size_t kChecksumAt = 24;
constexpr std::size_t kRecordsAt = 32;

void Refit(std::string* image) {
  const std::uint64_t sum =
      ImageChecksum(image->data() + kRecordsAt, image->size() - kRecordsAt);
  std::memcpy(image->data() + kChecksumAt, &sum, sizeof sum);
}

// Everything the sense and use calls answer, as one text.
std::string Answers() {
  std::string all;
  for (std::uint32_t s = 0; s < SenseCount(); ++s) {
    all += std::string(SenseName(s)) + "|" + std::string(SenseGloss(s)) + "|";
    for (std::string_view e : SenseExamples(s)) all += std::string(e) + "|";
    for (TAVRIN_ULONG e : SenseMembers(s)) all += std::to_string(e) + ",";
    for (const SenseLink& l : SenseLinks(s)) {
      all += std::to_string(l.target) + std::string(LinkKindName(l.kind)) +
             std::to_string(l.reverse) + ";";
    }
    all += std::to_string(SenseNamed(SenseName(s))) + "\n";
  }
  for (const char* name : {"bark.v.01", "dog.n.01", "dog.v.01", "wolf.n.01",
                           "cat.n.01", ""}) {
    all += std::to_string(SenseNamed(name)) + " ";
  }
  all += HasUseCounts() ? "uses:" : "no uses:";
  for (TAVRIN_ULONG e = 0; e < 5; ++e) {
    all += std::to_string(SenseOf(e)) + "/" + std::to_string(UsesOf(e).uses) +
           "/" + std::to_string(UsesOf(e).most_uses) + "/" +
           std::to_string(SenseRankOf(e)) + " ";
  }
  return all;
}

class ImageFormatsTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const {
    return (scratch_.path() / name).string();
  }
  Status LoadBytes(const std::string& image) {
    std::ofstream(Path("kb.tkb"), std::ios::binary | std::ios::trunc)
        << image;
    return LoadFile(Path("kb.tkb"));
  }

  const ::tavrin::testing::ScratchDir scratch_;
};

TEST_F(ImageFormatsTest, EveryFormatThatHoldsTheKnowledgeBaseLoadsAlike) {
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t newest;
    std::vector<std::uint32_t> holding;  // the formats that can hold it
  };
  const std::vector<Case> cases = {
      {"senses", kSenses, 4, {2, 4}},
      {"senses and use counts", std::string(kSenses) + kUses, 4, {3, 4}},
      {"use counts alone",
       "concept thing\nentry dog n = thing\nentry dog v = thing\n"
       "uses dog@2 5\n",
       3,
       {3}},
      {"neither", "concept thing\nentry dog n = thing\n", 1, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(LoadText(c.text, "t.kb").ok);
    const std::string expected = Answers();
    const std::string newest = ImageOf(*Current());
    EXPECT_EQ(static_cast<std::uint32_t>(newest[8]), c.newest);
    for (std::uint32_t version = 1; version <= 4; ++version) {
      SCOPED_TRACE("format " + std::to_string(version));
      ASSERT_TRUE(LoadText(c.text, "t.kb").ok);
      const std::string image = ImageInFormat(*Current(), version);
      const bool holds = std::find(c.holding.begin(), c.holding.end(),
                                   version) != c.holding.end();
      ASSERT_EQ(!image.empty(), holds);
      if (!holds) continue;
      EXPECT_EQ(static_cast<std::uint32_t>(image[8]), version);
      Unload();
      const Status loaded = LoadBytes(image);
      ASSERT_TRUE(loaded.ok) << loaded.message;
      EXPECT_EQ(Answers(), expected);
      // Written again, the image is the newest format's, byte for byte.
      EXPECT_TRUE(ImageOf(*Current()) == newest);
    }
  }
}

TEST_F(ImageFormatsTest, AStoredSenseOrderThatIsWrongIsRefused) {
  ASSERT_TRUE(LoadText(kSenses, "t.kb").ok);
  const std::string image = ImageOf(*Current());
  ASSERT_EQ(image[8], 4);
  // The sense block ends with the order by name, one 32-bit sense number
  // each, and is preceded by its length and the flag of use counts.
  const std::string block = SenseBlockOf(Current()->senses, true);
  const std::size_t block_at = image.find(block);
  ASSERT_NE(block_at, std::string::npos);
  ASSERT_EQ(image.find(block, block_at + 1), std::string::npos);
  const std::size_t order_at = block_at + block.size() - 4 * SenseCount();
  std::vector<std::uint32_t> order(SenseCount());
  std::memcpy(order.data(), image.data() + order_at, 4 * order.size());
  ASSERT_EQ(order, (std::vector<std::uint32_t>{2, 1, 3, 0}));

  struct Case {
    const char* name;
    std::vector<std::uint32_t> order;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"two senses swapped", {1, 2, 3, 0}, "not in order by name"},
      {"a sense twice", {2, 1, 1, 0}, "not in order by name"},
      {"a sense past the last", {2, 1, 3, 4}, "not in order by name"},
      {"the senses' own order", {0, 1, 2, 3}, "not in order by name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string patched = image;
    std::memcpy(patched.data() + order_at, c.order.data(), 4 * c.order.size());
    Refit(&patched);
    ASSERT_TRUE(LoadText(kSenses, "t.kb").ok);
    const Status status = LoadBytes(patched);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find(c.reason), std::string::npos)
        << status.message;
    EXPECT_EQ(SenseNamed("dog.v.01"), 3u) << "the loaded one stays";
  }
  // The flag of use counts before the block: 0 or 1.
  std::string flagged = image;
  flagged[block_at - 5] = 2;
  Refit(&flagged);
  const Status status = LoadBytes(flagged);
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("(a flag out of range)"), std::string::npos)
      << status.message;
  // And the image as written loads.
  const Status loaded = LoadBytes(image);
  EXPECT_TRUE(loaded.ok) << loaded.message;
}

}  // namespace
}  // namespace tavrin::kb
