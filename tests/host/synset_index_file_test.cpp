// The synset index kept as "Tavrin_Synset.idx" beside a knowledge base, for
// hosts that keep such a file: its state, its load with the reason when it
// cannot be loaded, and the library's relations through it.
#include "synset_index_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bound_synset_index.h"
#include "scratch_dir.h"
#include "word_lookup.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

// Six entries: hot and cold an antonym pair, buy and sell converses, car
// and automobile synonyms. An index holds 12 bytes per entry.
constexpr char kKb[] =
    "concept thing\nconcept car : thing\nconcept buy : thing\n"
    "concept sell : thing\nconcept hot : thing\nconcept cold : thing\n"
    "entry car n = car\nentry automobile n = car\nentry buy v = buy\n"
    "entry sell v = sell\nentry hot adj = hot\nentry cold adj = cold\n"
    "synonyms car automobile\nantonyms hot cold\nconverses buy sell\n";

class SynsetIndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kb_ = dir_.Write("kb/t.kb", kKb);
    const Status loaded = LoadKnowledgeBase(kb_);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    index_ = (dir_.path() / "kb" / kSynsetIndexName).string();
  }
  // A good index, from the bound writer's bytes.
  void WriteGoodIndex() {
    std::string written;
    const Status stored = WriteBoundSynsetIndex(
        kb_, (dir_.path() / "cache").string(), &written, nullptr);
    ASSERT_TRUE(stored.ok) << stored.message;
    fs::copy_file(written, index_, fs::copy_options::overwrite_existing);
  }
  tavrin::testing::ScratchDir dir_;
  std::string kb_;
  std::string index_;
};

TEST_F(SynsetIndexFileTest, ALoadSaysWhyTheIndexCannotBeUsed) {
  EXPECT_EQ(SynsetIndexPathFor(kb_), index_);
  EXPECT_EQ(SynsetIndexPathFor("t.kb"), kSynsetIndexName);
  CTAVRIN_WS_API api{};
  EXPECT_EQ(SynsetIndexState(kb_), "missing");
  Status load = LoadSynsetIndexBeside(kb_, &api);
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(load.message, "no synset index at '" + index_ +
                              "'; build it with 'tavrin-ws index'");

  fs::create_directory(index_);  // no file of that name
  EXPECT_EQ(SynsetIndexState(kb_), "missing");
  EXPECT_EQ(LoadSynsetIndexBeside(kb_, &api).message,
            "no synset index at '" + index_ +
                "'; build it with 'tavrin-ws index'");
  fs::remove(index_);

  // One byte short of an index of this knowledge base, and one too many.
  for (const std::size_t size : {71u, 73u}) {
    SCOPED_TRACE(size);
    { std::ofstream(index_, std::ios::binary) << std::string(size, 'x'); }
    EXPECT_EQ(SynsetIndexState(kb_), "stale (" + std::to_string(size) +
                                         " bytes, expected 72)");
    load = LoadSynsetIndexBeside(kb_, &api);
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.message, "synset index '" + index_ + "' has " +
                                std::to_string(size) +
                                " bytes, expected 72 for this knowledge base; "
                                "rebuild it with 'tavrin-ws index'");
  }
}

TEST_F(SynsetIndexFileTest, AGoodIndexAnswersEachRelation) {
  WriteGoodIndex();
  EXPECT_EQ(SynsetIndexState(kb_), "present");
  const fs::path before = fs::current_path();
  CTAVRIN_WS_API api{};
  const Status load = LoadSynsetIndexBeside(kb_, &api);
  ASSERT_TRUE(load.ok) << load.message;
  EXPECT_EQ(fs::current_path(), before);  // back where it was

  const auto first = [&](const char* a, const char* b, unsigned short rel) {
    return FirstRelatedSenses(api, SensesOf(a), SensesOf(b), rel);
  };
  const auto antonyms = first("hot", "cold", REL_PAIR_A);
  ASSERT_TRUE(antonyms.has_value());
  EXPECT_EQ(SenseName(antonyms->first), "hot@1");
  EXPECT_EQ(SenseName(antonyms->second), "cold@1");
  EXPECT_TRUE(first("car", "automobile", REL_SYNSET).has_value());
  EXPECT_TRUE(first("buy", "sell", REL_PAIR_B).has_value());
  EXPECT_FALSE(first("hot", "cold", REL_SYNSET).has_value());
  EXPECT_FALSE(first("car", "sell", REL_PAIR_A).has_value());

  // A file name without a directory: the index in the current one.
  fs::current_path(dir_.path() / "kb");
  CTAVRIN_WS_API here{};
  const Status relative = LoadSynsetIndexBeside("t.kb", &here);
  fs::current_path(before);
  EXPECT_TRUE(relative.ok) << relative.message;
}

TEST_F(SynsetIndexFileTest, ADirectoryThatCannotBeEnteredIsNamed) {
  const fs::path before = fs::current_path();
  CTAVRIN_WS_API api{};
  bool loaded = true;
  const std::string absent = (dir_.path() / "absent").string();
  const Status entered = InitialSynsetIdxIn(absent, &api, &loaded);
  EXPECT_FALSE(entered.ok);
  EXPECT_EQ(entered.message.rfind("cannot enter '" + absent +
                                      "' to load its synset index: ",
                                  0),
            0u)
      << entered.message;
  EXPECT_TRUE(loaded);  // untouched: the library was not asked
  EXPECT_EQ(fs::current_path(), before);

  // Entered, but no index there: the library's own answer, and back.
  const Status empty =
      InitialSynsetIdxIn(dir_.path().string(), &api, &loaded);
  EXPECT_TRUE(empty.ok) << empty.message;
  EXPECT_FALSE(loaded);
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
}  // namespace tavrin::host

namespace tavrin::host {
namespace {

// A cache directory given takes the place of the user's: the bound index
// of a knowledge base goes there under a name of its own, the same for any
// spelling of the file's path and another for another file of that name.
TEST_F(SynsetIndexFileTest, AGivenCacheDirectoryHoldsEachFilesOwnIndex) {
  const std::string cache = (dir_.path() / "cache").string();
  const SynsetIndexPlaces places = SynsetIndexPlacesFor(kb_, cache);
  EXPECT_EQ(places.beside, kb_ + ".synset.idx");
  EXPECT_EQ(fs::path(places.cache).parent_path(), fs::path(cache));
  const std::string name = fs::path(places.cache).filename().string();
  EXPECT_GT(name.size(), std::string("-t.kb.synset.idx").size());
  EXPECT_EQ(name.substr(name.size() - 16), "-t.kb.synset.idx") << name;
  EXPECT_EQ(
      SynsetIndexPlacesFor((dir_.path() / "kb" / "." / "t.kb").string(), cache)
          .cache,
      places.cache);
  EXPECT_NE(
      SynsetIndexPlacesFor((dir_.path() / "other" / "t.kb").string(), cache)
          .cache,
      places.cache);
}

}  // namespace
}  // namespace tavrin::host
