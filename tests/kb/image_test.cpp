// Knowledge-base images: an image loads to the knowledge base it was written
// from, answering every look-up alike; a damaged, truncated or foreign one is
// refused with a message and leaves the loaded knowledge base as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kb_test_support.h"
#include "scratch_dir.h"

namespace tavrin::kb {
namespace {

using testing::MustLoad;

// Roles, concepts with and without frames, an unknown-to-GBK name (a load
// warning), senses, links, and every kind of relation line.
constexpr char kText[] =
    "role agent patient CoEvent adjunct\n"
    "concept thing\nconcept human : thing\nconcept event\n"
    "concept cure : event\nconcept state\nconcept neg|否\n"
    "concept 한 : state\n"
    "frame human = human (agent: event)\n"
    "entry doctor n = human (agent: cure &c (patient: human *c))\n"
    "entry healer n = human (agent: cure &c (patient: human *c))\n"
    "entry bank n = thing\nentry bank v = event (CoEvent: cure)\n"
    "entry well adj = state\nentry unwell adj = state (adjunct: neg|否)\n"
    "entry 医生 n = human\nentry odd n = 한\n"
    "entry ice_cream n = thing\nentry Ice_Cream n = human\n"
    "entry child n = human\nentry axis n = thing\nentry ax n = thing\n"
    "synonyms doctor healer\nantonyms well unwell\n"
    "converses bank@1 bank@2\nuses bank@1 7\nuses bank@2 0\nuses doctor 3\n"
    "separator _\nform n children = child\nform n axes = axis ax\n"
    "suffix n s =\nsuffix n ies = y\n";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Everything a host or the similarity library can ask, as one text.
std::string Everything(const std::string& index_path) {
  CTAVRIN_API_DIC dic;
  CTAVRIN_API_TAX tax;
  CTAVRIN_API_DIS dis;
  std::string all;
  const Counts c = GetCounts();
  for (std::size_t n : {c.concepts, c.roles, c.entries, c.words, c.frames,
                        c.synonym_groups, c.antonym_pairs, c.converse_pairs}) {
    all += std::to_string(n) + " ";
  }
  for (const std::string& w : LoadWarnings()) all += w + "\n";
  // Word forms, as the word layer asks for them.
  all += std::string(WordSeparator()) + "|";
  for (const std::string& pos : PartsOfSpeech()) all += pos + ",";
  all += std::to_string(c.irregular_forms) + "/" +
         std::to_string(c.suffix_rules) + "|";
  for (const char* typed : {"children", "axes", "ice cream", "ICE_CREAM",
                            "Ice cream", "doctors", "banks", "flies", "x"}) {
    for (const char* pos : {"", "n", "v"}) {
      const FoundEntries found = LookUpWord(typed, pos);
      all += std::to_string(static_cast<int>(found.match)) + ":";
      for (TAVRIN_ULONG e : found.entries) all += std::to_string(e) + ",";
    }
  }
  const TAVRIN_ULONG entries = dis.GetUnitNum();
  all += HasUseCounts() ? "uses|" : "no uses|";
  for (TAVRIN_ULONG e = 0; e <= entries; ++e) {
    const SenseUses uses = UsesOf(e);
    all += std::string(WordOf(e)) + "/" + std::string(PosOf(e)) + "=" +
           DefinitionText(e) + ":" + std::to_string(uses.uses) + "/" +
           std::to_string(uses.most_uses) + ":";
    for (TAVRIN_ULONG s : FindEntries(WordOf(e))) all += std::to_string(s) + ",";
    const S_DEF* def = dic.Get_DEF(e);
    all.append(reinterpret_cast<const char*>(def), sizeof(S_DEF));
    for (TAVRIN_ULONG f = 0; f < entries; ++f) {
      all += std::to_string(tax.Def_Match(def, dic.Get_DEF(f), 0, 0));
    }
  }
  for (unsigned code = 0; code < 20; ++code) {
    const auto sememe = static_cast<unsigned short>(code);
    all += std::string(NameOf(sememe)) + ":";
    std::string gbk_name = std::string(NameOf(sememe));
    all += std::to_string(tax.Get_Sememe_Code(gbk_name.data())) + ",";
    unsigned short path[HYPERNYM_PATH_MAX];
    tax.Get_HypernymPath(sememe, path);
    for (int i = 0; i < HYPERNYM_PATH_MAX && path[i] != PATH_END; ++i) {
      all += std::to_string(path[i]) + ">";
    }
    const S_DEF* frame = tax.Get_Tax_Fram(sememe);
    if (frame != nullptr) {
      all.append(reinterpret_cast<const char*>(frame), sizeof(S_DEF));
    }
  }
  char negation[] = "\x6E\x65\x67\x7C\xB7\xF1";
  all += std::to_string(tax.Get_Sememe_Code(negation));
  for (const auto& group : SynonymGroups()) {
    for (TAVRIN_ULONG e : group) all += std::to_string(e) + "~";
  }
  for (const auto* pairs : {&AntonymPairs(), &ConversePairs()}) {
    for (const EntryPair& p : *pairs) {
      all += std::to_string(p.first) + "<>" + std::to_string(p.second) + ";";
    }
  }
  std::vector<std::string> warnings;
  EXPECT_TRUE(WriteSynsetIndex(index_path, &warnings).ok);
  all += ReadAll(index_path);
  for (const std::string& w : warnings) all += w;
  return all;
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MustLoad(kText);
    expected_ = Everything(Path("index.idx"));
    ASSERT_TRUE(WriteImage(Path("kb.tkb")).ok);
    image_ = ReadAll(Path("kb.tkb"));
  }

  // Loads `bytes` as an image file; on failure checks that the text's
  // knowledge base is still the loaded one.
  Status LoadImageBytes(const std::string& bytes) {
    WriteAll(Path("other.tkb"), bytes);
    MustLoad(kText);
    const Status status = LoadFile(Path("other.tkb"));
    if (!status.ok) {
      EXPECT_EQ(GetCounts().entries, 13u);
      EXPECT_EQ(FindEntries("bank").size(), 2u);
    }
    return status;
  }

  std::string Path(const char* name) const {
    return (scratch_.path() / name).string();
  }

  const ::tavrin::testing::ScratchDir scratch_;
  std::string expected_;
  std::string image_;
};

TEST_F(ImageTest, LoadsToTheSameAnswersAsTheText) {
  Unload();
  const Status loaded = LoadFile(Path("kb.tkb"));
  ASSERT_TRUE(loaded.ok) << loaded.message;
  // Compared as a whole; the texts run to kilobytes of record bytes.
  EXPECT_TRUE(Everything(Path("index.idx")) == expected_);
  // Written again from the image: the same bytes.
  ASSERT_TRUE(WriteImage(Path("again.tkb")).ok);
  EXPECT_TRUE(ReadAll(Path("again.tkb")) == image_);
}

// The loaded image is the process's own copy: the file rewritten in place
// (zeros, another knowledge base's image, as `cp` writes one onto it) or
// cut to nothing changes no answer, and the process goes on. A mapped file
// gave answers from the new bytes, or SIGBUS once it was cut.
TEST_F(ImageTest, AnImageChangedOnDiskLeavesTheLoadedOneAsItWas) {
  const std::string image = Path("kb.tkb");
  MustLoad("concept thing\nentry stone n = thing\n");
  ASSERT_TRUE(WriteImage(Path("small.tkb")).ok);
  const std::string small = ReadAll(Path("small.tkb"));
  const struct {
    const char* name;
    std::string bytes;
  } rewrites[] = {
      {"zeros", std::string(image_.size(), '\0')},
      {"a smaller image", small},
      {"nothing", ""},
  };
  for (const auto& rewrite : rewrites) {
    SCOPED_TRACE(rewrite.name);
    WriteAll(image, image_);
    Unload();
    const Status loaded = LoadFile(image);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    // In place: the same inode, as cp and truncate leave it.
    WriteAll(image, rewrite.bytes);
    ASSERT_EQ(ReadAll(image), rewrite.bytes);
    EXPECT_TRUE(Everything(Path("index.idx")) == expected_);
  }
}

TEST_F(ImageTest, TruncatedImagesAreRefused) {
  // From the magic on (shorter files are no image, and are read as text).
  for (std::size_t size : {std::size_t{8}, std::size_t{47}, std::size_t{48}, image_.size() / 2,
                           image_.size() - 516, image_.size() - 1}) {
    SCOPED_TRACE(size);
    const Status status = LoadImageBytes(image_.substr(0, size));
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("other.tkb"), std::string::npos)
        << status.message;
  }
  EXPECT_NE(LoadImageBytes(image_.substr(0, image_.size() - 1))
                .message.find("truncated"),
            std::string::npos);
  EXPECT_FALSE(LoadImageBytes(image_ + '\0').ok);
}

TEST_F(ImageTest, AnyChangedByteIsRefused) {
  // Every byte of the header and tables, and bytes spread over the records.
  std::vector<std::size_t> places;
  for (std::size_t i = 8; i < image_.size(); i += i < 64 ? 1 : 13) {
    places.push_back(i);
  }
  for (std::size_t at : places) {
    std::string damaged = image_;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    const Status status = LoadImageBytes(damaged);
    ASSERT_FALSE(status.ok) << "byte " << at;
  }
  std::string damaged = image_;
  damaged[image_.size() / 2] ^= 1;
  EXPECT_NE(LoadImageBytes(damaged).message.find("damaged"),
            std::string::npos);
}

TEST_F(ImageTest, OtherVersionsAndByteOrdersAreNamed) {
  // This knowledge base has use counts and no senses: format 3. One with
  // neither keeps format 1.
  EXPECT_EQ(image_[8], 3);
  MustLoad("concept thing\nentry bank n = thing\n");
  ASSERT_TRUE(WriteImage(Path("plain.tkb")).ok);
  EXPECT_EQ(ReadAll(Path("plain.tkb"))[8], 1);
  std::string version = image_;
  version[8] = 7;  // little-endian version field
  const Status newer = LoadImageBytes(version);
  EXPECT_FALSE(newer.ok);
  EXPECT_NE(newer.message.find(
                "format version 7, expected version 1, 2, 3, 4, 5 or 6"),
            std::string::npos)
      << newer.message;
  std::string swapped = image_;
  std::swap(swapped[12], swapped[15]);
  std::swap(swapped[13], swapped[14]);
  const Status foreign = LoadImageBytes(swapped);
  EXPECT_FALSE(foreign.ok);
  EXPECT_NE(foreign.message.find("byte order"), std::string::npos)
      << foreign.message;
}

// An image whose magic was damaged is named as the damaged image it is, not
// read as text and refused for a byte that is not UTF-8; a text that fails
// keeps its own message.
TEST_F(ImageTest, DamagedMagicIsNamedAsADamagedImage) {
  std::vector<std::string> damaged;
  for (std::size_t at = 0; at < 8; ++at) {
    damaged.push_back(image_);
    damaged.back()[at] = static_cast<char>(damaged.back()[at] ^ 0x80);
  }
  damaged.push_back("XXXXXXXX" + image_.substr(8));
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes.substr(0, 8));
    const Status status = LoadImageBytes(bytes);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("other.tkb: a damaged knowledge-base image"),
              std::string::npos)
        << status.message;
  }
  const Status text = LoadImageBytes("concept thing extra words\n");
  EXPECT_NE(text.message.find("other.tkb:1:15: found 'extra'"),
            std::string::npos)
      << text.message;
}

TEST_F(ImageTest, WritingNeedsALoadedKnowledgeBase) {
  Unload();
  const Status status = WriteImage(Path("none.tkb"));
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("no knowledge base loaded"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::kb
