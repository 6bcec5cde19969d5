// Images of every format a knowledge base with senses or use counts can be
// written in load to the same answers: format 6, which stores the senses'
// order by name and the irregular forms as the tables they are held in,
// aligned for use in place, format 5 (those tables unaligned), format 4
// (the forms line by line) and formats 2 and 3, which older programs wrote
// and which rebuild that order at load. An image whose order
// or form tables are wrong, with its checksum refitted, is refused rather
// than served.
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
    "link hypernym dog.n.01 wolf.n.01\n"
    "form v dogged = dog\nform n wolves = wolf\nform v barks = bark\n"
    "form n barks = bark\nform v dogs = dog\n";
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
  for (const char* typed : {"wolves", "barks", "dogs", "dogged", "cats"}) {
    for (TAVRIN_ULONG e : LookUpWord(typed).entries) {
      all += std::to_string(e) + ",";
    }
    all += "|";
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
  // Damaged bytes with their checksum refitted, so that only the structural
  // checks can refuse them, loaded over the text knowledge base, so that a
  // refusal can be seen to keep that one.
  Status LoadRefittedOverTheText(std::string image) {
    Refit(&image);
    EXPECT_TRUE(LoadText(kSenses, "t.kb").ok);
    return LoadBytes(image);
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
      {"senses", kSenses, 6, {2, 4, 5, 6}},
      {"senses and use counts", std::string(kSenses) + kUses, 6,
       {3, 4, 5, 6}},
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
    for (std::uint32_t version = 1; version <= 6; ++version) {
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
  ASSERT_EQ(image[8], 6);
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
    const Status status = LoadRefittedOverTheText(patched);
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


TEST_F(ImageFormatsTest, FormTablesThatDoNotHoldTogetherAreRefused) {
  ASSERT_TRUE(LoadText(kSenses, "t.kb").ok);
  const std::string image = ImageOf(*Current());
  ASSERT_EQ(image[8], 6);
  // The four tables follow one another, each after its 32-bit length and
  // the zeros that put its bytes at a multiple of 8: the bytes, the base
  // forms' spans (offset, size), the lines (part of speech's span, first
  // base, base count), the inflected forms (span, first line, line count),
  // 4 forms of 5 lines here.
  const IrregularForms forms = Current()->forms.InKeyOrder();
  const IrregularForms::Tables tables = forms.Raw();
  std::size_t table_at[4];
  std::size_t from = 0;
  const std::string_view all[4] = {tables.text, tables.bases, tables.lines,
                                   tables.keys};
  for (int t = 0; t < 4; ++t) {
    std::string written(4, '\0');
    const std::uint32_t size = static_cast<std::uint32_t>(all[t].size());
    std::memcpy(written.data(), &size, sizeof size);
    written.append(all[t]);
    const std::size_t at = image.find(written, from);
    ASSERT_NE(at, std::string::npos);
    table_at[t] = at + 4;
    EXPECT_EQ(table_at[t] % 8, 0u);
    from = table_at[t] + all[t].size();
  }
  ASSERT_EQ(tables.keys.size(), 4u * 16);
  ASSERT_EQ(tables.lines.size(), 5u * 16);
  const std::size_t bases_at = table_at[1];
  // Zeros stand between the bytes and the base forms' table.
  ASSERT_LT(table_at[0] + tables.text.size(), bases_at - 4);
  const std::size_t lines_at = table_at[2];
  const std::size_t keys_at = table_at[3];
  const auto value_at = [&](std::size_t offset) {
    std::uint32_t value;
    std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
  };
  const std::uint32_t text_size =
      static_cast<std::uint32_t>(tables.text.size());
  struct Patch {
    std::size_t offset;
    std::uint32_t value;
  };
  struct Case {
    const char* name;
    std::vector<Patch> patches;
    const char* reason;
  };
  // Swapping the first two inflected forms swaps their spans (offset, size).
  const std::vector<Patch> first_two_swapped = {
      {keys_at, value_at(keys_at + 16)},
      {keys_at + 16, value_at(keys_at)},
      {keys_at + 4, value_at(keys_at + 16 + 4)},
      {keys_at + 16 + 4, value_at(keys_at + 4)}};
  const std::vector<Case> cases = {
      {"a base form past the bytes", {{bases_at + 4, text_size + 1}},
       "a word form out of range"},
      {"a part of speech past the bytes", {{lines_at, text_size}},
       "a word form out of range"},
      {"a line's bases past their table", {{lines_at + 12, 1000}},
       "a word form out of range"},
      {"an inflected form's lines not after the one before",
       {{keys_at + 16 + 8, 0}}, "a word form out of range"},
      {"an inflected form without lines", {{keys_at + 12, 0}},
       "a word form out of range"},
      {"two inflected forms swapped", first_two_swapped,
       "word forms not in order"},
      {"a padding byte that is not zero", {{bases_at - 5, 1}},
       "word form tables out of place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string patched = image;
    for (const Patch& p : c.patches) {
      std::memcpy(patched.data() + p.offset, &p.value, sizeof p.value);
    }
    const Status status = LoadRefittedOverTheText(patched);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find(c.reason), std::string::npos)
        << status.message;
    EXPECT_EQ(LookUpWord("wolves").entries.size(), 1u)
        << "the loaded one stays";
  }
  const Status loaded = LoadBytes(image);
  EXPECT_TRUE(loaded.ok) << loaded.message;
}

}  // namespace
}  // namespace tavrin::kb
