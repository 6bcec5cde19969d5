// The image loader's structural checks, each shown refusing what it is there
// for. A damaged image whose checksum was fitted to it again (on purpose, or
// by bad luck) meets them with the checksum no longer in the way, so each
// case patches an image, refits its checksum and expects the check's own
// message; without the check the image would load (a record of 0 nodes
// answers, a full slot table makes a look-up of an unknown word go round).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image.h"
#include "knowledge_base.h"
#include "scratch_dir.h"
#include "tavrin_kb.h"
#include "word_index.h"

namespace tavrin::kb {
namespace {

constexpr char kText[] =
    "role agent patient\n"
    "concept thing\nconcept human : thing\nconcept event\n"
    "concept cure : event\n"
    "entry doctor n = human (agent: cure (patient: human))\n"
    "entry healer n = human (agent: cure)\n"
    "entry bank n = thing\nentry bank v = event\n"
    "synonyms doctor healer\n"
    "antonyms doctor healer\n"
    "converses healer doctor\n";

// Offsets of the image's header fields (docs/kb-format.md).
constexpr std::size_t kChecksumAt = 24;
constexpr std::size_t kRecordsAt = 32;
constexpr std::size_t kHeaderSize = 48;

class ImageStructureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadText(kText, "t.kb").ok);
    ASSERT_TRUE(WriteImage(Path("kb.tkb")).ok);
    std::ifstream in(Path("kb.tkb"), std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(in),
                  std::istreambuf_iterator<char>());
  }

  std::string Path(const char* name) const {
    return (scratch_.path() / name).string();
  }

  static void Refit(std::string* image) {
    const std::uint64_t sum =
        ImageChecksum(image->data() + kRecordsAt, image->size() - kRecordsAt);
    std::memcpy(image->data() + kChecksumAt, &sum, sizeof sum);
  }

  // Refits the patched image's checksum, so that only the structural checks
  // can tell it is damaged, and loads it over the fixture's knowledge base:
  // the load must be refused for `reason` and leave that knowledge base.
  void ExpectRefusedKeepingTheLoaded(std::string patched, const char* reason) {
    Refit(&patched);
    std::ofstream(Path("patched.tkb"), std::ios::binary | std::ios::trunc)
        << patched;
    ASSERT_TRUE(LoadText(kText, "t.kb").ok);
    const Status status = LoadFile(Path("patched.tkb"));
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find(reason), std::string::npos)
        << status.message;
    EXPECT_EQ(FindEntries("bank").size(), 2u);
  }

  std::uint32_t U32At(std::size_t at) const {
    std::uint32_t value;
    std::memcpy(&value, image_.data() + at, sizeof value);
    return value;
  }

  // Where the arrays the loader maps lie: from the image loaded, as
  // offsets from the start of its mapping.
  struct Places {
    std::size_t taxa, slots, slot_count, word_records, records;
  };
  Places PlacesOf() {
    const Status loaded = LoadFile(Path("kb.tkb"));
    EXPECT_TRUE(loaded.ok) << loaded.message;
    const KnowledgeBase* kb = Current();
    std::uint64_t records_at;
    std::memcpy(&records_at, image_.data() + kRecordsAt, sizeof records_at);
    const char* base =
        reinterpret_cast<const char*>(kb->records.data()) - records_at;
    const auto offset = [&](const void* p) {
      return static_cast<std::size_t>(static_cast<const char*>(p) - base);
    };
    return {offset(kb->taxa.data()), offset(kb->word_index.slots().data()),
            kb->word_index.slots().size(),
            offset(kb->word_index.records().data()),
            static_cast<std::size_t>(records_at)};
  }

  // The place of the hypernym of `code` in the names table: after the text
  // file's name, the role and frame counts, the names' two texts and the
  // count of names; 27 bytes a name, the hypernym after four offsets and a
  // flag.
  std::size_t HypernymAt(unsigned short code) const {
    std::size_t at = kHeaderSize;
    at += 4 + U32At(at);
    at += 8;
    at += 4 + U32At(at);
    at += 4 + U32At(at);
    at += 4;
    return at + 27 * std::size_t{code} + 17;
  }

  const ::tavrin::testing::ScratchDir scratch_;
  std::string image_;
};

template <typename T>
std::vector<char> BytesOf(T value) {
  std::vector<char> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

TEST_F(ImageStructureTest, EachCheckRefusesWhatItIsFor) {
  const Places places = PlacesOf();
  const TAVRIN_ULONG entries = GetCounts().entries;
  std::uint16_t names = 0;
  unsigned short human = 0;
  for (unsigned short code = 0; !NameOf(code).empty(); ++code, ++names) {
    if (NameOf(code) == "human") human = code;
  }
  ASSERT_EQ(NameOf(human), "human");
  ASSERT_NE(names, 0);

  struct Patch {
    std::size_t at;
    std::vector<char> bytes;  // written at `at`
  };
  struct Case {
    const char* name;
    std::vector<Patch> patches;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"a record of 0 nodes",
       {{places.records + offsetof(S_DEF, NodeNum),
         BytesOf(static_cast<decltype(S_DEF::NodeNum)>(0))}},
       "(a record out of range)"},
      // In the names table and in the taxonomy array alike, so that only
      // the check of the table stands in the way.
      {"a hypernym equal to the number of names",
       {{HypernymAt(human), BytesOf(names)},
        {places.taxa + human * sizeof(Taxon) + offsetof(Taxon, hypernym),
         BytesOf(names)}},
       "(a hypernym out of range)"},
      // A word's record: its entry count and byte count, then its entries.
      {"a word record naming the entry count",
       {{places.word_records + 2 * sizeof(TAVRIN_ULONG), BytesOf(entries)}},
       "(word table out of range)"},
  };
  // Every empty slot made to point at a word's record.
  std::vector<WordIndex::Slot> slots(places.slot_count);
  std::memcpy(slots.data(), image_.data() + places.slots,
              slots.size() * sizeof(WordIndex::Slot));
  std::uint32_t used = 0;
  for (const WordIndex::Slot& slot : slots) {
    if (slot.record_plus_one != 0) used = slot.record_plus_one;
  }
  ASSERT_NE(used, 0u);
  for (WordIndex::Slot& slot : slots) {
    if (slot.record_plus_one == 0) slot.record_plus_one = used;
  }
  Patch full{places.slots, std::vector<char>(slots.size() *
                                             sizeof(WordIndex::Slot))};
  std::memcpy(full.bytes.data(), slots.data(), full.bytes.size());
  cases.push_back({"a slot table with no empty slot", {full},
                   "(word table out of range)"});

  std::string refitted = image_;
  Refit(&refitted);
  ASSERT_TRUE(refitted == image_) << "the checksum is refitted as written";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string patched = image_;
    for (const Patch& p : c.patches) {
      ASSERT_LE(p.at + p.bytes.size(), patched.size());
      std::memcpy(patched.data() + p.at, p.bytes.data(), p.bytes.size());
    }
    ASSERT_FALSE(patched == image_) << "the patch changes the image";
    ExpectRefusedKeepingTheLoaded(patched, c.reason);
  }
}

// Each field of the names table, the synonym groups and the pairs, made to
// name one past what it may: refused for its own reason. The names table
// lies after the text file's name, the role and frame counts, the names'
// two texts and the count of names, 27 bytes a name (the UTF-8 span, the
// GBK span, the role flag, the hypernym, the frame, the nearest frame);
// then the path, entry, slot and word-unit counts, the synonym groups (a
// count, then each group's count and members) and the antonym and
// converse pairs (a count, then first, second, line).
TEST_F(ImageStructureTest, EachNameSynonymAndPairFieldIsChecked) {
  const Places places = PlacesOf();
  const std::uint32_t entries = static_cast<std::uint32_t>(GetCounts().entries);
  unsigned short names = 0, human = 0, agent = 0, patient = 0, cure = 0;
  for (unsigned short code = 0; !NameOf(code).empty(); ++code, ++names) {
    if (NameOf(code) == "human") human = code;
    if (NameOf(code) == "agent") agent = code;
    if (NameOf(code) == "patient") patient = code;
    if (NameOf(code) == "cure") cure = code;
  }
  ASSERT_EQ(NameOf(agent), "agent");
  ASSERT_EQ(NameOf(patient), "patient");
  ASSERT_EQ(NameOf(cure), "cure");
  const auto name_at = [&](unsigned short code) {
    return HypernymAt(code) - 17;
  };
  const std::size_t text_at = kHeaderSize + 4 + U32At(kHeaderSize) + 8;
  const std::uint32_t text_size = U32At(text_at);
  const std::uint32_t gbk_size = U32At(text_at + 4 + text_size);
  std::uint64_t record_count;
  std::memcpy(&record_count, image_.data() + 40, sizeof record_count);
  ASSERT_EQ(record_count,
            (image_.size() - places.records) / sizeof(S_DEF));
  const std::uint32_t records = static_cast<std::uint32_t>(record_count);
  const std::size_t after_names = name_at(0) + 27 * std::size_t{names};
  ASSERT_EQ(U32At(after_names + 4), entries);
  const std::size_t groups_at = after_names + 16;
  ASSERT_EQ(U32At(groups_at), 1u);      // one synonym group
  ASSERT_EQ(U32At(groups_at + 4), 2u);  // of two members
  const std::size_t antonyms_at = groups_at + 16;
  ASSERT_EQ(U32At(antonyms_at), 1u);
  const std::size_t converses_at = antonyms_at + 16;
  ASSERT_EQ(U32At(converses_at), 1u);
  ASSERT_LT(U32At(converses_at + 8), entries);

  struct Case {
    const char* name;
    std::size_t at;
    std::vector<char> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a role flag of 2", name_at(cure) + 16,
       BytesOf(static_cast<std::uint8_t>(2)), "(a name out of range)"},
      {"a name one byte past the text", name_at(human) + 4,
       BytesOf(text_size - U32At(name_at(human)) + 1),
       "(a name out of range)"},
      {"a GBK name one byte past its text", name_at(human) + 12,
       BytesOf(gbk_size - U32At(name_at(human) + 8) + 1),
       "(a name out of range)"},
      {"a frame of -2", name_at(human) + 19,
       BytesOf(static_cast<std::int32_t>(-2)), "(a name out of range)"},
      {"a nearest frame of -2", name_at(human) + 23,
       BytesOf(static_cast<std::int32_t>(-2)), "(a name out of range)"},
      {"a frame naming the record count", name_at(human) + 19,
       BytesOf(static_cast<std::int32_t>(records)), "(a name out of range)"},
      {"a nearest frame naming the record count", name_at(cure) + 23,
       BytesOf(static_cast<std::int32_t>(records)), "(a name out of range)"},
      {"a role with a hypernym", name_at(agent) + 17, BytesOf(human),
       "(a hypernym out of range)"},
      {"a concept whose hypernym is a role", name_at(human) + 17,
       BytesOf(patient), "(a hypernym out of range)"},
      {"a role taken for a concept", name_at(patient) + 16,
       BytesOf(static_cast<std::uint8_t>(0)), "(role count)"},
      {"a synonym naming the entry count", groups_at + 12, BytesOf(entries),
       "(a synonym out of range)"},
      {"an antonym's first naming the entry count", antonyms_at + 4,
       BytesOf(entries), "(a pair out of range)"},
      {"an antonym's second naming the entry count", antonyms_at + 8,
       BytesOf(entries), "(a pair out of range)"},
      {"a converse's second naming the entry count", converses_at + 8,
       BytesOf(entries), "(a pair out of range)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string patched = image_;
    ASSERT_LE(c.at + c.bytes.size(), patched.size());
    std::memcpy(patched.data() + c.at, c.bytes.data(), c.bytes.size());
    ASSERT_FALSE(patched == image_) << "the patch changes the image";
    ExpectRefusedKeepingTheLoaded(patched, c.reason);
  }

  // The largest sound values load: a span that ends at the end of its
  // text, the last entry as a synonym.
  const std::vector<Case> sound = {
      {"a name that ends at the end of the text", name_at(human),
       BytesOf(text_size - U32At(name_at(human) + 4)), nullptr},
      {"the last entry as a synonym", groups_at + 12, BytesOf(entries - 1),
       nullptr},
  };
  for (const Case& c : sound) {
    SCOPED_TRACE(c.name);
    std::string patched = image_;
    std::memcpy(patched.data() + c.at, c.bytes.data(), c.bytes.size());
    Refit(&patched);
    std::ofstream(Path("patched.tkb"), std::ios::binary | std::ios::trunc)
        << patched;
    const Status status = LoadFile(Path("patched.tkb"));
    EXPECT_TRUE(status.ok) << status.message;
  }
}

// The arrays after the tables (the taxonomy data, the hypernym paths, the
// entries and their records), the header's placing of the records, the
// counts the tables start with, and the zero bytes the arrays are aligned
// with: each damage refused for its own reason.
TEST_F(ImageStructureTest, EachArrayAndPlacementIsChecked) {
  const Places places = PlacesOf();
  const KnowledgeBase* kb = Current();
  const char* base = reinterpret_cast<const char*>(kb->records.data()) -
                     places.records;
  const auto offset = [&](const void* p) {
    return static_cast<std::size_t>(static_cast<const char*>(p) - base);
  };
  const std::size_t paths = offset(kb->paths.data());
  const std::size_t entries = offset(kb->entries.data());
  const std::size_t entry_record = offset(kb->entry_record.data());
  const std::uint32_t path_count = static_cast<std::uint32_t>(kb->paths.size());
  const std::uint32_t names = static_cast<std::uint32_t>(kb->taxa.size());
  const std::uint32_t text_size = static_cast<std::uint32_t>(kb->text.size());
  const std::uint64_t record_count = kb->records.size();
  unsigned short human = 0;
  for (unsigned short code = 0; code < names; ++code) {
    if (NameOf(code) == "human") human = code;
  }
  ASSERT_EQ(NameOf(human), "human");
  const Taxon& last = kb->taxa[names - 1];
  ASSERT_GT(kb->taxa[human].path_length, 0);
  const std::size_t taxon = places.taxa + human * sizeof(Taxon);
  // The zero bytes that align the paths after the taxonomy data, and the
  // records after the last array.
  const std::size_t taxa_end = places.taxa + names * sizeof(Taxon);
  ASSERT_LT(taxa_end, paths) << "padding before the paths";
  const std::size_t arrays_end =
      places.word_records +
      kb->word_index.records().size() * sizeof(TAVRIN_ULONG);
  ASSERT_LT(arrays_end, places.records) << "padding before the records";
  const std::size_t after_names = HypernymAt(0) - 17 + 27 * std::size_t{names};

  struct Case {
    const char* name;
    std::size_t at;
    std::vector<char> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a concept's taxon marked a role", taxon + offsetof(Taxon, is_concept),
       BytesOf(static_cast<std::uint8_t>(0)), "(taxonomy data out of range)"},
      {"a taxon's nearest frame other than its name's",
       taxon + offsetof(Taxon, nearest_frame),
       BytesOf(static_cast<std::int32_t>(kb->taxa[human].nearest_frame + 1)),
       "(taxonomy data out of range)"},
      {"a path of the longest length", taxon + offsetof(Taxon, path_length),
       BytesOf(static_cast<std::uint8_t>(HYPERNYM_PATH_MAX)),
       "(taxonomy data out of range)"},
      {"a path one past the paths",
       places.taxa + (names - 1) * sizeof(Taxon) + offsetof(Taxon, path_offset),
       BytesOf(static_cast<std::uint32_t>(path_count - last.path_length + 1)),
       "(taxonomy data out of range)"},
      {"a path naming the number of names", paths,
       BytesOf(static_cast<std::uint16_t>(names)), "(a path out of range)"},
      {"an entry's word past the word records",
       entries + offsetof(Entry, word),
       BytesOf(static_cast<std::uint32_t>(kb->word_index.records().size())),
       "(an entry out of range)"},
      {"an entry's word inside a word record",
       entries + offsetof(Entry, word),
       BytesOf(static_cast<std::uint32_t>(kb->entries[0].word.offset + 1)),
       "(an entry out of range)"},
      {"an entry's part of speech one byte past the text",
       entries + offsetof(Entry, pos) + 4,
       BytesOf(static_cast<std::uint32_t>(text_size - kb->entries[0].pos.offset +
                                          1)),
       "(an entry out of range)"},
      {"an entry's record naming the record count", entry_record,
       BytesOf(static_cast<std::uint32_t>(record_count)),
       "(an entry out of range)"},
      {"a record of more nodes than a record holds",
       places.records + offsetof(S_DEF, NodeNum),
       BytesOf(static_cast<decltype(S_DEF::NodeNum)>(DEF_MAX_NODES + 1)),
       "(a record out of range)"},
      {"a byte in the padding between arrays", taxa_end,
       BytesOf(static_cast<std::uint8_t>(1)), "(arrays out of place)"},
      {"a byte in the padding before the records", places.records - 1,
       BytesOf(static_cast<std::uint8_t>(1)), "(bytes after the arrays)"},
      {"records said to start one record later", kRecordsAt,
       BytesOf(static_cast<std::uint64_t>(places.records + sizeof(S_DEF))),
       "(records out of place)"},
      {"a record more than the image holds", kRecordsAt + 8,
       BytesOf(static_cast<std::uint64_t>(record_count + 1)),
       "(records out of place)"},
      {"records said to start inside the header", kRecordsAt,
       BytesOf(static_cast<std::uint64_t>(kHeaderSize - 8)),
       "(records out of place)"},
      {"a source name longer than the tables", kHeaderSize,
       BytesOf(static_cast<std::uint32_t>(places.records)),
       "(tables cut short)"},
      {"a name count beyond the tables", after_names - 27 * names - 4,
       BytesOf(static_cast<std::uint32_t>(places.records / 27)),
       "(a count beyond the end of the tables)"},
      {"an entry count larger than the image", after_names + 4,
       BytesOf(static_cast<std::uint32_t>(
           places.records / (sizeof(Entry) + sizeof(std::uint32_t)) + 1)),
       "(an entry count larger than the image)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string patched = image_;
    ASSERT_LE(c.at + c.bytes.size(), patched.size());
    std::memcpy(patched.data() + c.at, c.bytes.data(), c.bytes.size());
    ASSERT_FALSE(patched == image_) << "the patch changes the image";
    ExpectRefusedKeepingTheLoaded(patched, c.reason);
  }

  // A damage whose checksum is not refitted is named by the checksum,
  // whatever check it would fail.
  std::string unfitted = image_;
  unfitted[places.records + offsetof(S_DEF, NodeNum)] = 0;
  std::ofstream(Path("unfitted.tkb"), std::ios::binary | std::ios::trunc)
      << unfitted;
  const Status status = LoadFile(Path("unfitted.tkb"));
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message,
            Path("unfitted.tkb") +
                ": damaged knowledge-base image (checksum mismatch), expected "
                "an image written by tavrin-ws compile; compile it again");
}

// The use counts: pairs of an entry and a count, entries strictly rising.
// The first pair is found as the bytes in which two images differ whose
// first count differs; a count of 0, an entry past the last, and a pair
// out of order are each refused.
TEST_F(ImageStructureTest, UseCountsOutOfRangeOrOrderAreRefused) {
  const std::string texts[2] = {
      std::string(kText) + "uses bank@1 5\nuses bank@2 7\n",
      std::string(kText) + "uses bank@1 6\nuses bank@2 7\n"};
  std::string images[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(LoadText(texts[k], "t.kb").ok);
    ASSERT_TRUE(WriteImage(Path("uses.tkb")).ok);
    std::ifstream in(Path("uses.tkb"), std::ios::binary);
    images[k].assign(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(images[0].size(), images[1].size());
  std::size_t at = kHeaderSize;
  while (at < images[0].size() && images[0][at] == images[1][at]) ++at;
  ASSERT_LT(at, images[0].size());
  const std::uint32_t entries = static_cast<std::uint32_t>(GetCounts().entries);
  std::uint32_t pair[4];  // entry, count, entry, count
  std::memcpy(pair, images[0].data() + at - 4, sizeof pair);
  ASSERT_EQ(pair[1], 5u);
  ASSERT_EQ(pair[3], 7u);
  ASSERT_LT(pair[0], pair[2]);
  const std::size_t first = at - 4;

  const struct {
    const char* name;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"a count of 0", first + 4, 0},
      {"an entry naming the entry count", first + 8, entries},
      {"two pairs of one entry", first, pair[2]},
      {"pairs in falling order", first, pair[2] + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string patched = images[0];
    std::memcpy(patched.data() + c.at, &c.value, sizeof c.value);
    ExpectRefusedKeepingTheLoaded(patched, "(a uses count out of range or order)");
  }
  // The same image sound, with the last entry in its last pair.
  std::string last = images[0];
  const std::uint32_t top = entries - 1;
  std::memcpy(last.data() + first + 8, &top, sizeof top);
  Refit(&last);
  std::ofstream(Path("last.tkb"), std::ios::binary | std::ios::trunc) << last;
  const Status status = LoadFile(Path("last.tkb"));
  EXPECT_TRUE(status.ok) << status.message;
  EXPECT_EQ(UsesOf(top).uses, 7u);
}

// Sound values at the top of their range load: a frame that is the last
// record, the nearest frame of its concept and of the concept below it.
TEST_F(ImageStructureTest, AFrameThatIsTheLastRecordLoads) {
  // Entries whose definitions are the frames' trees share their records.
  const std::string text =
      "role agent\nconcept thing\nconcept human : thing\n"
      "concept nurse : human\nconcept event\n"
      "frame event = event\n"
      "frame human = human (agent: event)\n"
      "entry nurse n = human (agent: event)\n"
      "entry happening n = event\n";
  ASSERT_TRUE(LoadText(text, "t.kb").ok);
  const KnowledgeBase* kb = Current();
  std::int32_t last_frame = -1;
  for (const Name& n : kb->names) last_frame = std::max(last_frame, n.frame);
  ASSERT_EQ(last_frame, static_cast<std::int32_t>(kb->records.size()) - 1)
      << "the frame is the last record";
  ASSERT_TRUE(WriteImage(Path("frame.tkb")).ok);
  const Status status = LoadFile(Path("frame.tkb"));
  ASSERT_TRUE(status.ok) << status.message;
  std::int32_t loaded = -1;
  for (const Name& n : Current()->names) loaded = std::max(loaded, n.frame);
  EXPECT_EQ(loaded, last_frame);
}

// A hypernym path is at most HYPERNYM_PATH_MAX - 1 codes (the caller's
// buffer holds them and the end mark): a taxon claiming the full length is
// refused even where the paths array has the codes for it.
TEST_F(ImageStructureTest, AHypernymPathOfTheFullBufferIsRefused) {
  std::string text = "concept c0\n";
  for (int i = 1; i < 12; ++i) {
    text += "concept c" + std::to_string(i) + " : c" + std::to_string(i - 1) +
            "\n";
  }
  text += "entry w n = c11\n";
  ASSERT_TRUE(LoadText(text, "t.kb").ok);
  ASSERT_TRUE(WriteImage(Path("chain.tkb")).ok);
  std::string image;
  {
    std::ifstream in(Path("chain.tkb"), std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in),
                 std::istreambuf_iterator<char>());
  }
  ASSERT_TRUE(LoadFile(Path("chain.tkb")).ok);
  const KnowledgeBase* kb = Current();
  ASSERT_GE(kb->paths.size(), std::size_t{HYPERNYM_PATH_MAX});
  std::uint64_t records_at;
  std::memcpy(&records_at, image.data() + kRecordsAt, sizeof records_at);
  const char* base =
      reinterpret_cast<const char*>(kb->records.data()) - records_at;
  std::size_t code = 0;
  while (code < kb->taxa.size() && kb->taxa[code].path_offset != 0) ++code;
  ASSERT_LT(code, kb->taxa.size());
  const std::size_t at =
      static_cast<std::size_t>(reinterpret_cast<const char*>(&kb->taxa[code]) -
                               base) +
      offsetof(Taxon, path_length);
  std::string patched = image;
  patched[at] = static_cast<char>(HYPERNYM_PATH_MAX);
  ExpectRefusedKeepingTheLoaded(patched, "(taxonomy data out of range)");
  // One code shorter is sound.
  patched[at] = static_cast<char>(HYPERNYM_PATH_MAX - 1);
  Refit(&patched);
  std::ofstream(Path("patched.tkb"), std::ios::binary | std::ios::trunc)
      << patched;
  const Status status = LoadFile(Path("patched.tkb"));
  EXPECT_TRUE(status.ok) << status.message;
}

// Gloss words are word ids: one past the word records is refused. The id
// is found as the bytes in which two images differ whose one gloss word
// differs.
TEST_F(ImageStructureTest, AGlossWordPastTheWordRecordsIsRefused) {
  const std::string texts[2] = {
      std::string(kText) + "sense doctor doctor.n.01\n"
                           "glosswords doctor.n.01 bank\n",
      std::string(kText) + "sense doctor doctor.n.01\n"
                           "glosswords doctor.n.01 healer\n"};
  std::string images[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(LoadText(texts[k], "t.kb").ok);
    ASSERT_TRUE(WriteImage(Path("gloss.tkb")).ok);
    std::ifstream in(Path("gloss.tkb"), std::ios::binary);
    images[k].assign(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(images[0].size(), images[1].size());
  std::size_t at = kHeaderSize;
  while (at < images[0].size() && images[0][at] == images[1][at]) ++at;
  ASSERT_LT(at, images[0].size());
  // Ids below 256 differ first in their low byte, the first of the four.
  std::uint32_t id;
  std::memcpy(&id, images[0].data() + at, sizeof id);
  const std::uint32_t units =
      static_cast<std::uint32_t>(Current()->word_index.records().size());
  ASSERT_LT(id, units) << "the first difference is the gloss word";
  std::string patched = images[0];
  std::memcpy(patched.data() + at, &units, sizeof units);
  ExpectRefusedKeepingTheLoaded(patched, "(a gloss word out of range)");
}

// A sense's member is an entry number: one naming the entry count (found
// as the bytes in which two images differ whose senses name the two entries
// of 'bank' the other way round) is refused, not used as an index.
TEST_F(ImageStructureTest, ASenseMemberNamingTheEntryCountIsRefused) {
  const std::string with_senses = std::string(kText) +
                                  "sense bank@1 bank.n.01\n"
                                  "sense bank@2 bank.v.01\n";
  std::string swapped = with_senses;
  swapped.replace(swapped.find("bank@1"), 6, "bank@3");
  swapped.replace(swapped.find("bank@2"), 6, "bank@1");
  swapped.replace(swapped.find("bank@3"), 6, "bank@2");
  std::string images[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(LoadText(k == 0 ? with_senses : swapped, "t.kb").ok);
    ASSERT_TRUE(WriteImage(Path("senses.tkb")).ok);
    std::ifstream in(Path("senses.tkb"), std::ios::binary);
    images[k].assign(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(images[0].size(), images[1].size());
  std::size_t at = kHeaderSize;
  while (at < images[0].size() && images[0][at] == images[1][at]) ++at;
  ASSERT_LT(at, images[0].size()) << "the two images differ after the header";
  const TAVRIN_ULONG entries = GetCounts().entries;
  std::uint32_t member;
  std::memcpy(&member, images[0].data() + at, sizeof member);
  ASSERT_LT(member, entries) << "the first difference is a member";

  std::string patched = images[0];
  const std::uint32_t past = static_cast<std::uint32_t>(entries);
  std::memcpy(patched.data() + at, &past, sizeof past);
  ExpectRefusedKeepingTheLoaded(patched, "a sense member out of range");
}

}  // namespace
}  // namespace tavrin::kb
