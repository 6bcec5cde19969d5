// Chinese words on the hand-written database: the tab reader, the offset
// moves, the entries, their synonym groups and their typed forms, through
// the importer and the knowledge-base library. The Chinese fixture's links
// were made against offsets 10 bytes short from the noun "stuff" on, as
// links to a database whose mended lines moved the rest would be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cedict_alignment.h"
#include "cedict_reader.h"
#include "chinese_links.h"
#include "import_command.h"
#include "kb_writer.h"
#include "omw_tab_reader.h"
#include "scratch_dir.h"
#include "tavrin_kb.h"
#include "traditional_forms.h"
#include "wn30_offset_map.h"
#include "word_forms.h"
#include "word_lookup.h"
#include "wordnet_mapping.h"

namespace tavrin::tools::wordnet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tavrin::testing::ReadFile;
using tavrin::testing::ScratchDir;

// ---- the tab reader

TEST(OmwTab, KeepsLemmasAndSkipsWhatIsNotALink) {
  OmwTabFile tab;
  ASSERT_TRUE(ParseOmwTab("# Name\tcmn\thttp://x.invalid/\tCC BY-SA \r\n"
                          "\n"
                          "# a comment\n"
                          "00001234-n\tcmn:lemma\t狗\r\n"
                          "00001234-n\tcmn:def\t一种动物\n"
                          "00000042-s\tcmn:lemma\t红 的\n",
                          "t.tab", &tab)
                  .ok);
  EXPECT_EQ(tab.project, "Name");
  EXPECT_EQ(tab.language, "cmn");
  EXPECT_EQ(tab.licence, "CC BY-SA");
  ASSERT_EQ(tab.links.size(), 2u);
  EXPECT_EQ(tab.links[0].offset, 1234u);
  EXPECT_EQ(tab.links[0].pos, 'n');
  EXPECT_EQ(tab.links[0].lemma, "狗");
  EXPECT_EQ(tab.links[0].line, 4u);
  EXPECT_EQ(tab.links[1].pos, 's');
  EXPECT_EQ(tab.links[1].lemma, "红 的");
}

TEST(OmwTab, MalformedLinesNameFileLineAndWhatWasExpected) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"two fields", "# h\n00001234-n\tcmn:lemma\n",
       "t.tab:2: expected 3 fields separated by tabs"},
      {"four fields", "00001234-n\tcmn:lemma\t狗\tx\n",
       "t.tab:1: expected 3 fields"},
      {"short offset", "0001234-n\tcmn:lemma\t狗\n",
       "t.tab:1: expected a synset as 8 digits"},
      {"letter in offset", "0000123x-n\tcmn:lemma\t狗\n",
       "found '0000123x-n'"},
      {"unknown part of speech", "00001234-x\tcmn:lemma\t狗\n",
       "one of n v a s r"},
      {"no type", "00001234-n\tlemma\t狗\n",
       "t.tab:1: expected LANG:TYPE (\"cmn:lemma\"), found 'lemma'"},
      {"empty lemma", "00001234-n\tcmn:lemma\t \n",
       "t.tab:1: expected a lemma after 'cmn:lemma', found nothing"},
      {"not UTF-8", "00001234-n\tcmn:lemma\t\xB9\xB7\n",
       "t.tab:1: byte 22 is not UTF-8"},
      {"no dash before the part of speech", "000012345n\tcmn:lemma\t狗\n",
       "t.tab:1: expected a synset as 8 digits, '-' and one of n v a s r "
       "(\"02084071-n\"), found '000012345n'"},
      {"synset of eleven characters", "00001234-nn\tcmn:lemma\t狗\n",
       "found '00001234-nn'"},
      {"no language", "00001234-n\t:lemma\t狗\n",
       "t.tab:1: expected LANG:TYPE (\"cmn:lemma\"), found ':lemma'"},
      {"no type after the colon", "00001234-n\tcmn:\t狗\n",
       "t.tab:1: expected LANG:TYPE (\"cmn:lemma\"), found 'cmn:'"},
      // What was found is shown up to 40 bytes, never cut inside a
      // character.
      {"a long line", "00001234-n\tcmn:lemma\t狗狗狗狗狗狗狗\tx\n",
       "t.tab:1: expected 3 fields separated by tabs (OFFSET-POS, LANG:TYPE, "
       "TEXT), found 4 in '00001234-n\tcmn:lemma\t狗狗狗狗狗狗...'"},
      {"a line of 40 bytes", "00001234-n\tcmn:lemma\t狗狗狗狗狗xy\tx\n",
       "found 4 in '00001234-n\tcmn:lemma\t狗狗狗狗狗xy\tx'"},
      {"a line of 41 bytes", "00001234-n\tcmn:lemma\t狗狗狗狗狗xyz\tx\n",
       "found 4 in '00001234-n\tcmn:lemma\t狗狗狗狗狗xyz\t...'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OmwTabFile tab;
    tab.project = "kept";
    const Status status = ParseOmwTab(c.text, "t.tab", &tab);
    ASSERT_FALSE(status.ok);
    EXPECT_THAT(status.message, HasSubstr(c.message));
    EXPECT_EQ(tab.project, "kept");  // nothing of a bad file is kept
  }
}

// ---- the offset moves

Database DatabaseOfOffsets(const std::vector<std::uint32_t>& verbs) {
  Database db;
  for (std::uint32_t offset : verbs) {
    Synset s;
    s.pos = Pos::kVerb;
    s.offset = offset;
    db.synsets[static_cast<std::size_t>(Pos::kVerb)].push_back(s);
  }
  return db;
}

TEST(OffsetMap, FindsEachMoveAndWhereItStarts) {
  // Lines of 100 bytes; a mended line at 1000 grew by 18 bytes, one at
  // 2000 shrank back by 18.
  std::vector<std::uint32_t> lines, linked;
  for (std::uint32_t at = 100; at <= 3000; at += 100) {
    const std::uint32_t moved = at <= 1000 ? at : at <= 2000 ? at + 18 : at;
    lines.push_back(moved);
    linked.push_back(at);
  }
  linked.push_back(1250);  // a link that names no line of either layout
  const Database db = DatabaseOfOffsets(lines);
  std::array<std::vector<std::uint32_t>, kPosCount> by_pos;
  by_pos[1] = linked;
  const OffsetMap map = OffsetMap::Derive(db, by_pos);
  const auto& shifts = map.Shifts(Pos::kVerb);
  ASSERT_EQ(shifts.size(), 2u);
  EXPECT_EQ(shifts[0].from, 1100u);
  EXPECT_EQ(shifts[0].shift, 18);
  EXPECT_EQ(shifts[1].from, 2100u);
  EXPECT_EQ(shifts[1].shift, 0);
  EXPECT_EQ(map.Map(Pos::kVerb, 1000), 1000u);
  // A move starts at its first offset.
  EXPECT_EQ(map.Map(Pos::kVerb, 1099), 1099u);
  EXPECT_EQ(map.Map(Pos::kVerb, 1100), 1118u);
  EXPECT_EQ(map.Map(Pos::kVerb, 1500), 1518u);
  EXPECT_EQ(map.Map(Pos::kVerb, 2500), 2500u);
  EXPECT_EQ(map.Map(Pos::kNoun, 1500), 1500u);  // no move there
  // The stray link stays where it was and lands on nothing.
  EXPECT_LT(FindSynset(db, Pos::kVerb, map.Map(Pos::kVerb, 1250)), 0);
}

// Thirty lines `gap` bytes apart from `gap` on, those after the tenth
// moved by `shift`, and the links at the unmoved places (plus `extra`).
struct MovedLayout {
  std::vector<std::uint32_t> lines, linked;
};
MovedLayout LinesMovedAfterTheTenth(
    std::int64_t shift, const std::vector<std::uint32_t>& extra = {},
    std::uint32_t gap = 100) {
  MovedLayout layout;
  for (std::uint32_t at = gap; at <= 30 * gap; at += gap) {
    layout.lines.push_back(
        static_cast<std::uint32_t>(at <= 10 * gap ? at : at + shift));
    layout.linked.push_back(at);
  }
  layout.linked.insert(layout.linked.end(), extra.begin(), extra.end());
  return layout;
}

TEST(OffsetMap, MovesBackAndForthUpTo512BytesAreFound) {
  const struct {
    const char* name;
    MovedLayout layout;
    std::vector<std::pair<std::uint32_t, std::int64_t>> shifts;
  } cases[] = {
      {"lines shrunk", LinesMovedAfterTheTenth(-18), {{1100, -18}}},
      // (Lines far apart, so that no smaller move lands them.)
      {"the largest move looked for", LinesMovedAfterTheTenth(512, {}, 1100),
       {{12100, 512}}},
      {"a byte more", LinesMovedAfterTheTenth(513, {}, 1100), {}},
      // Half the eight links after the first that moves land: enough.
      // (Without it the move would start at 1200, where more of them land;
      // a ninth, 1550, is not looked at.)
      {"half of those ahead land",
       LinesMovedAfterTheTenth(18, {1150, 1250, 1350, 1450, 1550}),
       {{1100, 18}}},
      // Lines that fit a move of 7 either way: the move back.
      {"a move back before a move forward",
       {{93, 107, 193, 207, 293, 307, 393, 407}, {100, 200, 300, 400}},
       {{100, -7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Database db = DatabaseOfOffsets(c.layout.lines);
    std::array<std::vector<std::uint32_t>, kPosCount> by_pos;
    by_pos[1] = c.layout.linked;
    const OffsetMap map = OffsetMap::Derive(db, by_pos);
    std::vector<std::pair<std::uint32_t, std::int64_t>> found;
    for (const OffsetShift& shift : map.Shifts(Pos::kVerb)) {
      found.emplace_back(shift.from, shift.shift);
    }
    EXPECT_EQ(found, c.shifts);
  }
}

TEST(OffsetMap, OneChanceLandingDoesNotMoveTheRest) {
  // Every link but one lands as it is. The one that does not would land
  // 7 bytes later, and 100 bytes earlier with three of the four after it:
  // neither beats no move, which lands all four.
  std::vector<std::uint32_t> lines = {100, 200, 307, 400, 500, 600, 700};
  std::vector<std::uint32_t> linked = {100, 200, 300, 400, 500, 600, 700};
  const Database db = DatabaseOfOffsets(lines);
  std::array<std::vector<std::uint32_t>, kPosCount> by_pos;
  by_pos[1] = linked;
  const OffsetMap map = OffsetMap::Derive(db, by_pos);
  EXPECT_TRUE(map.Shifts(Pos::kVerb).empty());
  EXPECT_EQ(map.Map(Pos::kVerb, 400), 400u);
}

// ---- the import

class ChineseImport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadDatabase(TAVRIN_WORDNET_FIXTURE, &db_).ok);
    ASSERT_TRUE(ReadChineseSources(TAVRIN_CHINESE_FIXTURE, &sources_).ok);
    MappingReport mapping;
    ASSERT_TRUE(MapDatabase(db_, MappingOptions(), &model_, &mapping).ok);
    AddWordForms(db_, &model_);
    english_entries_ = model_.entries.size();
    const Status added = AddChineseEntries(db_, sources_, nullptr, &model_, &report_);
    ASSERT_TRUE(added.ok) << added.message;
    const Status loaded = tavrin::kb::LoadText(KbText(model_), "mini.kb");
    ASSERT_TRUE(loaded.ok) << loaded.message;
  }
  void TearDown() override { tavrin::kb::Unload(); }

  static std::vector<std::string> Words(const std::vector<TAVRIN_ULONG>& es) {
    std::vector<std::string> words;
    for (TAVRIN_ULONG e : es) words.emplace_back(tavrin::kb::WordOf(e));
    return words;
  }
  // The one entry of `word`.
  static TAVRIN_ULONG Only(const std::string& word) {
    const auto entries = tavrin::kb::FindEntries(word);
    EXPECT_EQ(entries.size(), 1u) << word;
    return entries.empty() ? 0 : entries[0];
  }
  static std::vector<std::string> GroupOf(TAVRIN_ULONG entry) {
    for (tavrin::kb::EntryList group : tavrin::kb::SynonymGroups()) {
      if (std::find(group.begin(), group.end(), entry) != group.end()) {
        return Words(std::vector<TAVRIN_ULONG>(group.begin(), group.end()));
      }
    }
    return {};
  }
  std::vector<std::string> LeftOut(const std::string& reason) const {
    std::vector<std::string> lemmas;
    for (const LeftOutWord& w : report_.left_out) {
      if (w.reason.find(reason) != std::string::npos) {
        lemmas.push_back(w.lemma + " " + w.place.substr(w.place.rfind('/') + 1));
      }
    }
    return lemmas;
  }

  Database db_;
  std::vector<ChineseSource> sources_;
  KbModel model_;
  std::size_t english_entries_ = 0;
  ChineseReport report_;
};

TEST_F(ChineseImport, EntriesShareTheirSynsetsDefinitionAndGroup) {
  // "stuff" and its Chinese words, moved by the derived shift.
  EXPECT_EQ(tavrin::kb::DefinitionText(Only("东西")),
            tavrin::kb::DefinitionText(tavrin::kb::FindEntries("stuff")[0]));
  EXPECT_THAT(GroupOf(Only("东西")), ElementsAre("stuff", "glim", "东西", "物品"));
  // A synset of two English words: its group grows.
  EXPECT_THAT(GroupOf(Only("装置")),
              ElementsAre("gadget", "contraption", "小玩意", "装置"));
  // One of one English word: a group is made.
  EXPECT_THAT(GroupOf(Only("动物")), ElementsAre("critter", "动物"));
  EXPECT_EQ(tavrin::kb::DefinitionText(Only("热度")),
            tavrin::kb::DefinitionText(Only("heatiness")));
  ASSERT_EQ(report_.offsets.Shifts(Pos::kNoun).size(), 1u);
  EXPECT_EQ(report_.offsets.Shifts(Pos::kNoun)[0].from, 889u);
  EXPECT_EQ(report_.offsets.Shifts(Pos::kNoun)[0].shift, 10);
  // The same word and synset from two files is one entry.
  EXPECT_EQ(report_.repeated_links, 1u);
}

// Chinese words join the synonym group of their synset's English words, or
// make one with the synset's one English word: the report counts each kind
// as the groups loaded show it.
TEST_F(ChineseImport, TheReportCountsGroupsJoinedAndMade) {
  std::size_t joined = 0, made = 0;
  for (tavrin::kb::EntryList group : tavrin::kb::SynonymGroups()) {
    std::size_t english = 0, chinese = 0;
    for (TAVRIN_ULONG e : group) (e < english_entries_ ? english : chinese)++;
    if (chinese == 0) continue;
    EXPECT_GE(english, 1u);
    (english == 1 ? made : joined)++;
  }
  EXPECT_EQ(report_.groups_joined, joined);
  EXPECT_EQ(report_.groups_made, made);
  EXPECT_GT(joined, 0u);
  EXPECT_GT(made, 0u);
}

TEST_F(ChineseImport, LemmasAreCleanedAndAdjectivesGetTheirStem) {
  EXPECT_TRUE(tavrin::kb::FindEntries("小+玩意").empty());
  Only("小玩意");
  Only("U盘_物");  // full width folded, the blank made the separator
  const TAVRIN_ULONG warm = Only("温暖的");
  EXPECT_EQ(tavrin::kb::PosOf(warm), "adj");
  EXPECT_EQ(tavrin::kb::DefinitionText(Only("温暖")),
            tavrin::kb::DefinitionText(warm));
  EXPECT_EQ(report_.adjective_stems, 1u);
}

TEST_F(ChineseImport, WordsThatCannotBeEntriesAreReportedWithTheirPlace) {
  EXPECT_THAT(LeftOut("GBK"),
              ElementsAre("\xF0\xA0\x80\x80号 cow-wn-data-cmn.tab:12"));
  EXPECT_THAT(LeftOut("no synset"), ElementsAre("无处 cow-wn-data-cmn.tab:7"));
  EXPECT_THAT(LeftOut("an English word of its synset"),
              ElementsAre("chilly cow-wn-data-cmn.tab:16"));
  EXPECT_EQ(report_.left_out.size(), 3u);
  EXPECT_TRUE(tavrin::kb::FindEntries("\xF0\xA0\x80\x80号").empty());
  // Everything else read is an entry, English entries untouched before it.
  EXPECT_EQ(report_.links, 16u);
  EXPECT_EQ(model_.entries.size(), english_entries_ + report_.entries);
  EXPECT_EQ(report_.entries, 16u - 3u - 1u + 1u);  // repeats out, a stem in
}

// A Chinese sense counts the uses of its synset's English words together,
// so the weighted sense rule weighs it as it weighs them; the sum stops at
// the most a file may hold.
TEST(ChineseUses, EachSenseCountsItsSynsetsEnglishUses) {
  Database db;
  ASSERT_TRUE(ReadDatabase(TAVRIN_WORDNET_FIXTURE, &db).ok);
  std::vector<ChineseSource> sources;
  ASSERT_TRUE(ReadChineseSources(TAVRIN_CHINESE_FIXTURE, &sources).ok);
  const struct {
    std::uint32_t contraption;  // its uses beside gadget's 3
    std::uint32_t gadget_synset;
  } cases[] = {{0, 3}, {4, 7}, {999999999, 1000000000}};
  for (const auto& c : cases) {
    MappingReport mapping;
    KbModel model;
    ASSERT_TRUE(MapDatabase(db, MappingOptions(), &model, &mapping).ok);
    AddWordForms(db, &model);
    for (KbEntry& entry : model.entries) {
      if (entry.word == "contraption") entry.uses = c.contraption;
    }
    ChineseReport report;
    ASSERT_TRUE(AddChineseEntries(db, sources, nullptr, &model, &report).ok);
    const Status loaded = tavrin::kb::LoadText(KbText(model), "mini.kb");
    ASSERT_TRUE(loaded.ok) << loaded.message;
    const auto uses = [](const char* word) {
      const auto entries = tavrin::kb::FindEntries(word);
      return entries.size() == 1 ? tavrin::kb::UsesOf(entries[0]).uses
                                 : std::uint32_t{12345};
    };
    EXPECT_EQ(uses("装置"), c.gadget_synset) << c.contraption;
    EXPECT_EQ(uses("小玩意"), c.gadget_synset) << c.contraption;
    EXPECT_EQ(uses("飞转"), 1u);  // the noun zorp's 1, Zorp's and zorping's none
    EXPECT_EQ(uses("动物"), 0u);  // critter is not counted
    tavrin::kb::Unload();
  }
}

TEST_F(ChineseImport, TypedChineseFindsTheEntries) {
  struct Case {
    const char* typed;
    const char* word;
  };
  std::vector<Case> cases = {
      {"　东西 ", "东西"},   // ideographic and plain blanks around it
      {"Ｕ盘 物", "U盘_物"},  // full width, a blank for the separator
      {"东西@1", "东西"},
      {"温暖的#a", "温暖的"},
  };
  if (!TraditionalFormsSource().empty()) {
    cases.push_back({"東西", "东西"});
    cases.push_back({"動物", "动物"});
    cases.push_back({"裝置@1", "装置"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const tavrin::host::TypedSenses found =
        tavrin::host::FindTypedSenses(c.typed);
    ASSERT_TRUE(found.error.empty()) << found.error;
    EXPECT_THAT(Words(found.senses), ElementsAre(c.word));
  }
}

// Each traditional spelling of every Chinese entry, unless it is a word of
// its own, finds that entry: the first word of the import as much as the
// others.
TEST_F(ChineseImport, EveryTraditionalSpellingFindsItsEntry) {
  if (TraditionalFormsSource().empty()) {
    GTEST_SKIP() << "this build has no traditional spellings";
  }
  std::vector<std::string> words;
  std::set<std::string> all_words;
  for (std::size_t i = 0; i < model_.entries.size(); ++i) {
    all_words.insert(model_.entries[i].word);
    if (i >= english_entries_) words.push_back(model_.entries[i].word);
  }
  std::vector<std::vector<std::string>> spellings;
  ASSERT_TRUE(TraditionalSpellings(words, &spellings).ok);
  std::size_t checked = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (const std::string& spelling : spellings[i]) {
      if (all_words.count(spelling) != 0) continue;
      SCOPED_TRACE(spelling + " of " + words[i]);
      const tavrin::host::TypedSenses found =
          tavrin::host::FindTypedSenses(spelling);
      ASSERT_TRUE(found.error.empty()) << found.error;
      EXPECT_THAT(Words(found.senses), ::testing::Contains(words[i]));
      ++checked;
    }
  }
  EXPECT_GT(checked, 3u);
}

// ---- the command

TEST(ChineseCommand, TwoImportsGiveTheSameBytesAndEnglishAloneIsUnchanged) {
  ScratchDir dir;
  const auto run = [&](std::vector<std::string> args, const std::string& out) {
    args.insert(args.begin(), {TAVRIN_WORDNET_FIXTURE, "-o",
                               (dir.path() / out).string()});
    std::ostringstream o, e;
    EXPECT_EQ(RunImportWordnet(args, o, e), 0) << e.str();
    return ReadFile(dir.path() / out);
  };
  const std::string chinese = run({"--chinese", TAVRIN_CHINESE_FIXTURE}, "a");
  EXPECT_EQ(run({"--chinese", TAVRIN_CHINESE_FIXTURE}, "b"), chinese);
  const std::string english = run({}, "c");
  // The Chinese file is the English one with lines added.
  EXPECT_THAT(chinese, HasSubstr("keep this notice"));
  EXPECT_THAT(chinese, HasSubstr("Licence of the mini links"));
  // Each source is named by its file's name alone, with its links.
  EXPECT_THAT(chinese, HasSubstr("\n# cow-wn-data-cmn.tab: Mini wordnet, "
                                 "http://example.invalid/mini/, 14 links;"));
  EXPECT_THAT(chinese, HasSubstr("\n# wikt-wn-wikt-cmn.tab: Mini links, "
                                 "http://example.invalid/links/, 2 links;"));
  EXPECT_THAT(english, ::testing::Not(HasSubstr("东西")));
  EXPECT_GT(chinese.size(), english.size());
  const std::string report_path = (dir.path() / "left.tsv").string();
  run({"--chinese", TAVRIN_CHINESE_FIXTURE, "--chinese-report", report_path},
      "d");
  EXPECT_THAT(ReadFile(report_path),
              HasSubstr("无处\t" + std::string(TAVRIN_CHINESE_FIXTURE) +
                        "/cow-wn-data-cmn.tab:7\tno synset at 00000500-n\n"));
  // The alignment names the synsets at their offsets in the database read.
  const std::string synsets_path = (dir.path() / "synsets.tsv").string();
  run({"--chinese", TAVRIN_CHINESE_FIXTURE, "--chinese-synsets", synsets_path},
      "e");
  const std::string synsets = ReadFile(synsets_path);
  EXPECT_THAT(synsets, HasSubstr("东西\tn\t00000899\n"));
  EXPECT_THAT(synsets, HasSubstr("温暖\ta\t00000080\n"));
}

// The summary counts links left out by their reason: those of synsets not
// in the database are one count however many synsets they name (the report
// file names each).
TEST(ChineseCommand, TheSummaryCountsLinksLeftOutByReason) {
  ScratchDir dir;
  const fs::path chinese = dir.path() / "zh";
  fs::copy(TAVRIN_CHINESE_FIXTURE, chinese);
  dir.Write("zh/wikt-wn-wikt-cmn.tab",
            ReadFile(chinese / "wikt-wn-wikt-cmn.tab") +
                "00000510-n\tcmn:lemma\t甲\n"
                "00000520-n\tcmn:lemma\t乙\n");
  std::ostringstream o, e;
  ASSERT_EQ(RunImportWordnet({TAVRIN_WORDNET_FIXTURE, "-o",
                              (dir.path() / "out.kb").string(), "--chinese",
                              chinese.string()},
                             o, e),
            0)
      << e.str();
  EXPECT_THAT(o.str(),
              HasSubstr("\n  5 links left out: 1 an English word of its "
                        "synset, 3 no synset, 1 not writable in GBK; 1 links "
                        "repeated\n"));
}

// With a dictionary the summary gains its line of counts, and the header
// credits the dictionary (its words and entries, its licence, its own
// header comments, those before its first entry).
TEST(ChineseCommand, TheDictionaryIsCountedInTheSummaryAndCreditedInTheHeader) {
  ScratchDir dir;
  const std::string cedict = dir.Write(
      "d.u8",
      "# CC-CEDICT\n"
      "# Licence: invented for the tests\n"
      "東西 东西 [dong1 xi5] /goo/\n"    // the wordnets have these two
      "物品 物品 [wu4 pin3] /goo/\n"
      // Five glosses are looked at: whirligig is the sixth.
      "機件 机件 [ji1 jian4] /sprocket/see 怪物/gadget/surname Ji/"
      "CL:個|个[ge4]/whirligig/\n"
      "轉 转 [zhuan4] /to zorp/\n"
      "怪 怪 [guai4] /see 怪物/surname Guai/\n"  // no gloss names a lemma
      // Three words outside GBK.
      "\xF0\xA0\x80\x80 \xF0\xA0\x80\x80 [a1] /critter/\n"
      "\xF0\xA0\x80\x8B \xF0\xA0\x80\x8B [a2] /critter/\n"
      "# a comment after the first entry is no part of the header\n"
      "\xF0\xAA\x9A\xA5 \xF0\xAA\x9A\xA5 [a3] /goo/\n");
  const fs::path out = dir.path() / "out.kb";
  const fs::path synsets = dir.path() / "synsets.tsv";
  std::ostringstream o, e;
  ASSERT_EQ(RunImportWordnet({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                              "--chinese", TAVRIN_CHINESE_FIXTURE, "--cedict",
                              cedict, "--chinese-synsets", synsets.string()},
                             o, e),
            0)
      << e.str();
  EXPECT_EQ(e.str(), "");
  // Every Chinese entry, the dictionary's among them, with its synset, in
  // the order of the entries.
  EXPECT_EQ(ReadFile(synsets),
            "U盘_物\tn\t00000080\n"
            "东西\tn\t00000899\n"
            "事情\tn\t00001118\n"
            "凉\ta\t00000184\n"
            "动物\tn\t00000223\n"
            "小玩意\tn\t00000357\n"
            "机件\tn\t00000357\n"
            "机件\tn\t00000809\n"
            "温暖\ta\t00000080\n"
            "温暖的\ta\t00000080\n"
            "热度\tn\t00001396\n"
            "物品\tn\t00000899\n"
            "装置\tn\t00000357\n"
            "转\tv\t00000155\n"
            "飞转\tn\t00001202\n"
            "黏液\tn\t00001012\n");
  // 机件 on gadget and sprocket, 转 on zorp; of their traditional
  // spellings 機件 and 轉 are new.
  const bool traditional = !TraditionalFormsSource().empty();
  EXPECT_EQ(o.str(),
            "wrote " + out.string() +
                ": 15 roles, 27 concepts (17 synsets, 10 structural), 41 "
                "entries, 13 synonym groups, 2 antonym pairs\n"
                "  21 distinct definitions of 21 synsets; 6 leaf synsets made "
                "concepts (2 for antonym pairs, 3 to keep definitions apart), "
                "0 told apart by a sense node\n"
                "  Chinese: 16 entries of 15 words (1 stems of adjectives in "
                "的) from 16 links; 3 synonym groups joined, 9 made; " +
                (traditional ? "11" : "0") +
                " traditional forms\n"
                "  offsets moved: noun offsets from 00000889 +10\n"
                "  3 links left out: 1 an English word of its synset, 1 no "
                "synset, 1 not writable in GBK; 1 links repeated\n"
                "  dictionary: 2 words, 3 entries added from 8 entries; 2 "
                "words already there, 1 with no gloss a WordNet lemma, 3 not "
                "writable in GBK\n");
  const std::string text = ReadFile(out);
  EXPECT_THAT(text,
              HasSubstr("\n# Chinese words: 16 entries of 15 words from 16 "
                        "links of the Chinese wordnets below to WordNet 3.0 "
                        "synsets\n# (docs/chinese.md); 3 links left out. "
                        "Synset offsets moved: noun offsets from 00000889 "
                        "+10.\n"));
  EXPECT_THAT(text,
              HasSubstr("\n#\n# 2 words (3 entries) come from the "
                        "Chinese-English dictionary below,\n# placed on the "
                        "WordNet synsets their English glosses name. This "
                        "knowledge\n# base is therefore adapted material of "
                        "it, under its licence (Creative\n# Commons "
                        "Attribution-ShareAlike 4.0). Its header:\n#\n# "
                        "CC-CEDICT\n# Licence: invented for the tests\n\n"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("no part of the header")));
  EXPECT_THAT(text, HasSubstr("\nentry 机件 n = gadget/n1\n"));

  // Without the dictionary neither the summary nor the header speaks of
  // one.
  std::ostringstream o2, e2;
  ASSERT_EQ(RunImportWordnet({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                              "--chinese", TAVRIN_CHINESE_FIXTURE},
                             o2, e2),
            0)
      << e2.str();
  EXPECT_THAT(o2.str(), HasSubstr("\n  Chinese: 13 entries of 13 words "));
  EXPECT_THAT(o2.str(), ::testing::Not(HasSubstr("dictionary")));
  EXPECT_THAT(ReadFile(out), ::testing::Not(HasSubstr("Chinese-English")));
}

// A dictionary that cannot be read or is damaged fails the import, naming
// the file (and line), and nothing is written.
TEST(ChineseCommand, AnUnreadableOrDamagedDictionaryWritesNothing) {
  ScratchDir dir;
  const fs::path out = dir.path() / "out.kb";
  const std::string damaged =
      dir.Write("bad.u8", "# h\n東西 东西 [dong1 xi5] /goo/\n轉 转 /to zorp/\n");
  const std::string missing = (dir.path() / "missing.u8").string();
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {missing, "tavrin-import-wordnet: error: " + missing + ": cannot open"},
      {damaged, "tavrin-import-wordnet: error: " + damaged +
                    ":3: expected '[' before the reading"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::ostringstream o, e;
    EXPECT_EQ(RunImportWordnet({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                                "--chinese", TAVRIN_CHINESE_FIXTURE,
                                "--cedict", c.file},
                               o, e),
              1);
    EXPECT_THAT(e.str(), ::testing::StartsWith(c.message));
    EXPECT_EQ(o.str(), "");
    EXPECT_FALSE(fs::exists(out));
  }
}

// Every reason a link gives no entry, in the report file (lemma, place,
// reason) and counted in the summary; and the adjective stems that are no
// new entries: one that is an English word, one its synset has already.
TEST(ChineseCommand, EachReasonALinkIsLeftOutIsReportedAndCounted) {
  ScratchDir dir;
  const fs::path chinese = dir.path() / "zh";
  fs::copy(TAVRIN_CHINESE_FIXTURE, chinese);
  dir.Write("zh/wikt-wn-wikt-cmn.tab",
            ReadFile(chinese / "wikt-wn-wikt-cmn.tab") +
                "00000357-n\tcmn:lemma\t+\n"      // nothing left of it
                "00000357-n\tcmn:lemma\tgoo\n"    // the English word of another
                "00000184-a\tcmn:lemma\tgoo的\n"  // a stem that is English
                "00000080-a\tcmn:lemma\t温暖\n"   // 温暖+的's stem again
                "00000184-a\tcmn:lemma\t凉的\n");  // a stem its synset has
  const fs::path out = dir.path() / "out.kb";
  const fs::path report = dir.path() / "left.tsv";
  std::ostringstream o, e;
  ASSERT_EQ(RunImportWordnet({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                              "--chinese", chinese.string(),
                              "--chinese-report", report.string()},
                             o, e),
            0)
      << e.str();
  EXPECT_THAT(o.str(),
              HasSubstr("\n  Chinese: 15 entries of 15 words (1 stems of "
                        "adjectives in 的) from 21 links; 3 synonym groups "
                        "joined, 7 made; "));
  EXPECT_THAT(o.str(),
              HasSubstr("\n  5 links left out: 1 an English word of its "
                        "synset, 1 an English word of other synsets, 1 empty "
                        "after cleaning, 1 no synset, 1 not writable in GBK; "
                        "2 links repeated\n"));
  // The reader joins the folder and the file name with '/'.
  const std::string cow = chinese.string() + "/cow-wn-data-cmn.tab";
  const std::string wikt = chinese.string() + "/wikt-wn-wikt-cmn.tab";
  EXPECT_EQ(ReadFile(report),
            "无处\t" + cow + ":7\tno synset at 00000500-n\n"
            "\xF0\xA0\x80\x80号\t" + cow + ":12\tnot writable in GBK (U+20000)\n"
            "chilly\t" + cow + ":16\tan English word of its synset\n"
            "+\t" + wikt + ":4\tempty after cleaning\n"
            "goo\t" + wikt + ":5\tan English word of other synsets\n");
  const std::string text = ReadFile(out);
  EXPECT_THAT(text, HasSubstr("\nentry goo的 adj = chilly/adj1\n"));
  EXPECT_THAT(text, HasSubstr("\nentry 凉的 adj = chilly/adj1\n"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("\nentry goo adj")));
  EXPECT_THAT(text, HasSubstr("\nentry 温暖 adj = "));
  EXPECT_EQ(text.find("\nentry 温暖 adj = "), text.rfind("\nentry 温暖 adj = "));
  EXPECT_THAT(text, HasSubstr("\n# (docs/chinese.md); 5 links left out. "));
}

// Links made against offsets a few bytes off, in every part of speech,
// forward and back: each move is found and named, in the summary and the
// header, and the words land on the synsets moved to.
TEST(ChineseCommand, TheMovesOfEveryPartOfSpeechAreNamed) {
  ScratchDir dir;
  const fs::path chinese = dir.path() / "zh";
  fs::copy(TAVRIN_CHINESE_FIXTURE, chinese);
  dir.Write("zh/wikt-wn-wikt-cmn.tab",
            ReadFile(chinese / "wikt-wn-wikt-cmn.tab") +
                "00000150-v\tcmn:lemma\t转动\n"     // zorp, at 155
                "00000350-a\tcmn:lemma\t毛的\n"     // flurbish, at 344
                "00000090-r\tcmn:lemma\t暖暖地\n"   // toastily, at 80
                // heatiness, where the links' layout has it too: a move
                // back to none.
                "00001396-n\tcmn:lemma\t热\n");
  const fs::path out = dir.path() / "out.kb";
  const fs::path synsets = dir.path() / "synsets.tsv";
  std::ostringstream o, e;
  ASSERT_EQ(RunImportWordnet({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                              "--chinese", chinese.string(),
                              "--chinese-synsets", synsets.string()},
                             o, e),
            0)
      << e.str();
  const std::string moves =
      "noun offsets from 00000889 +10, from 00001396 +0; verb offsets from "
      "00000150 +5; "
      "adjective offsets from 00000350 -6; adverb offsets from 00000090 -10";
  EXPECT_THAT(o.str(), HasSubstr("\n  offsets moved: " + moves + "\n"));
  const std::string text = ReadFile(out);
  EXPECT_THAT(text, HasSubstr("Synset offsets moved: " + moves + ".\n"));
  EXPECT_THAT(text, HasSubstr("\nentry 转动 v = zorp/v1 "));
  EXPECT_THAT(text, HasSubstr("\nentry 毛的 adj = flurbish/adj1 "));
  EXPECT_THAT(text, HasSubstr("\nentry 暖暖地 adv = toastily/adv1 "));
  const std::string written = ReadFile(synsets);
  EXPECT_THAT(written, HasSubstr("\n转动\tv\t00000155\n"));
  EXPECT_THAT(written, HasSubstr("\n毛的\ta\t00000344\n"));
  EXPECT_THAT(written, HasSubstr("\n暖暖地\tr\t00000080\n"));
  EXPECT_THAT(written, HasSubstr("\n热\tn\t00001396\n"));
}

TEST(ChineseCommand, AFolderWithoutAWordnetIsRefused) {
  ScratchDir dir;
  dir.Write("zh/README", "nothing here\n");
  const fs::path out = dir.path() / "out.kb";
  std::ostringstream o, e;
  EXPECT_EQ(RunImportWordnet({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                              "--chinese", (dir.path() / "zh").string()},
                             o, e),
            1);
  EXPECT_EQ(e.str(), "tavrin-import-wordnet: error: " +
                         (dir.path() / "zh").string() +
                         ": holds no Chinese wordnet, expected one of "
                         "cow-wn-data-cmn.tab, wikt-wn-wikt-cmn.tab, "
                         "cldr-wn-cldr-cmn.tab\n");
  EXPECT_EQ(o.str(), "");
  EXPECT_FALSE(fs::exists(out));
}

TEST(ChineseCommand, ABadSourceWritesNothing) {
  ScratchDir dir;
  const fs::path chinese = dir.path() / "zh";
  fs::copy(TAVRIN_CHINESE_FIXTURE, chinese);
  const fs::path out = dir.path() / "out.kb";
  const auto import = [&](std::string* err) {
    std::ostringstream o, e;
    const int status = RunImportWordnet(
        {TAVRIN_WORDNET_FIXTURE, "-o", out.string(), "--chinese",
         chinese.string()},
        o, e);
    *err = e.str();
    return status;
  };
  std::string err;
  dir.Write("zh/wikt-wn-wikt-cmn.tab", "00000889-n\tcmn:lemma\t东西\n"
                                       "00000889-n cmn:lemma 物品\n");
  EXPECT_EQ(import(&err), 1);
  EXPECT_THAT(err, HasSubstr("wikt-wn-wikt-cmn.tab:2: expected 3 fields"));
  EXPECT_FALSE(fs::exists(out));

  dir.Write("zh/wikt-wn-wikt-cmn.tab", "00000889-n\tcmn:lemma\t东西\n");
  fs::remove(chinese / "wikt-LICENSE");
  EXPECT_EQ(import(&err), 1);
  EXPECT_THAT(err, HasSubstr("no licence beside it"));
  EXPECT_FALSE(fs::exists(out));

  dir.Write("zh/wikt-LICENSE", "x\n");
#if !defined(_WIN32)
  // An output that names one of the files read is a usage error (files are
  // compared by device and inode, which Windows builds do not do:
  // same_file.h).
  for (const char* option : {"--chinese-report", "--chinese-synsets"}) {
    std::ostringstream o, e;
    EXPECT_EQ(RunImportWordnet({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                                "--chinese", chinese.string(), option,
                                (chinese / "wikt-wn-wikt-cmn.tab").string()},
                               o, e),
              2)
        << option;
    EXPECT_THAT(e.str(), HasSubstr("the Chinese wordnet file"));
  }
  EXPECT_EQ(ReadFile(chinese / "wikt-wn-wikt-cmn.tab"),
            "00000889-n\tcmn:lemma\t东西\n");
#endif
  EXPECT_FALSE(fs::exists(out));
  // Control: the same folder, nothing named twice, imports.
  EXPECT_EQ(import(&err), 0) << err;
  EXPECT_TRUE(fs::exists(out));
}

}  // namespace
}  // namespace tavrin::tools::wordnet

namespace tavrin::tools::wordnet {
namespace {

// ---- the dictionary backfill

TEST(Cedict, ReadsEntriesInsideOrOutsideAModuleWrapper) {
  const std::string lines =
      "# CC-CEDICT\n"
      "# Licence: invented for the tests\n"
      "劇院 剧院 [ju4 yuan4] /theater/CL:家[jia1]/\n"
      "\n"
      "海鮮 海鲜 [hai3 xian1] /seafood/\n";
  for (const std::string& text :
       {lines, "module.exports = `" + lines + "`;\n"}) {
    CedictFile file;
    const Status status = ParseCedict(text, "d.u8", &file);
    ASSERT_TRUE(status.ok) << status.message;
    EXPECT_THAT(file.header,
                ElementsAre("CC-CEDICT", "Licence: invented for the tests"));
    ASSERT_EQ(file.entries.size(), 2u);
    EXPECT_EQ(file.entries[0].traditional, "劇院");
    EXPECT_EQ(file.entries[0].simplified, "剧院");
    EXPECT_THAT(file.entries[0].glosses, ElementsAre("theater", "CL:家[jia1]"));
    EXPECT_EQ(file.entries[1].line, 5u);
  }
}

TEST(Cedict, MalformedLinesNameFileLineAndWhatWasExpected) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"one word", "# h\n剧院\n", "d.u8:2: expected a traditional and a "
                                 "simplified word"},
      {"no reading", "劇院 剧院 /theater/\n", "d.u8:1: expected '[' before"},
      {"unclosed reading", "劇院 剧院 [ju4 /theater/\n", "expected ']' after"},
      {"no glosses", "劇院 剧院 [ju4 yuan4]\n", "expected ' /' then glosses"},
      {"unended gloss", "劇院 剧院 [ju4 yuan4] /theater\n",
       "expected ' /' then glosses"},
      {"empty glosses", "劇院 剧院 [ju4 yuan4] //\n", "expected a gloss"},
      {"no blank before the glosses", "劇院 剧院 [ju4 yuan4]/theater/\n",
       "expected ' /' then glosses"},
      {"glosses without their first slash", "劇院 剧院 [ju4 yuan4] theater/\n",
       "expected ' /' then glosses"},
      {"not UTF-8", "\xB9\xB7 x [a] /b/\n", "d.u8:1: byte 1 is not UTF-8"},
      {"unclosed module", "module.exports = `劇院 剧院 [a] /b/\n",
       "d.u8:1: expected the module's text to end with \"`;\""},
      {"escape in module", "module.exports = `a\n劇院 剧院 [a] /b\\n/\n`;",
       "d.u8:2: expected plain text in the module's string"},
      {"substitution in module", "module.exports = `a\nb\n劇院 剧院 [${x}] /b/\n`;",
       "d.u8:3: expected plain text in the module's string, found '${x}] "
       "/b/\n'"},
      {"two blanks after the traditional", "劇院  剧院 [ju4] /a/\n",
       "d.u8:1: expected a simplified word after the traditional "
       "(TRADITIONAL SIMPLIFIED [PINYIN] /GLOSS/), found ' 剧院 [ju4] /a/'"},
      {"nothing after the simplified", "劇院 剧院\n",
       "d.u8:1: expected a simplified word after the traditional "
       "(TRADITIONAL SIMPLIFIED [PINYIN] /GLOSS/), found '剧院'"},
      {"a blank first", " 剧院 [ju4] /a/\n",
       "d.u8:1: expected a traditional and a simplified word"},
      {"a long rest", "劇院 剧院 劇院劇院劇院劇院劇院劇院劇院 /a/\n",
       "d.u8:1: expected '[' before the reading (TRADITIONAL SIMPLIFIED "
       "[PINYIN] /GLOSS/), found '劇院劇院劇院劇院劇院劇院劇...'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CedictFile file;
    file.file = "kept";
    const Status status = ParseCedict(c.text, "d.u8", &file);
    ASSERT_FALSE(status.ok);
    EXPECT_THAT(status.message, HasSubstr(c.message));
    EXPECT_EQ(file.file, "kept");
  }
}

TEST(Cedict, GlossesBecomeLemmasOrNothing) {
  struct Case {
    const char* gloss;
    const char* lemma;
    bool verb;
  };
  const Case cases[] = {
      {"theater", "theater", false},
      {"to interview", "interview", true},
      {"a gadget (small)", "gadget", false},
      {"Federal Bureau of Investigation", "federal_bureau_of_investigation",
       false},
      {"variant of 劇院|剧院[ju4 yuan4]", "", false},
      {"CL:家[jia1]", "", false},
      {"surname Wang", "", false},
      {"see 海鮮|海鲜", "", false},
      {"(literary) theater", "", false},
      {"theater; playhouse", "", false},  // not one lemma
      // Asides go however deep they nest; a closing parenthesis without
      // its opening one is dropped, and what follows it is kept.
      {"gadget (of (a) kind) part", "gadget_part", false},
      {"stray) gadget", "stray_gadget", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gloss);
    bool verb = false;
    EXPECT_EQ(GlossLemma(c.gloss, &verb), c.lemma);
    if (*c.lemma) {
      EXPECT_EQ(verb, c.verb);
    }
  }
}

TEST(Cedict, AddsOnlyWordsTheWordnetsLackOnTheirGlossesSynsets) {
  Database db;
  ASSERT_TRUE(ReadDatabase(TAVRIN_WORDNET_FIXTURE, &db).ok);
  std::vector<ChineseSource> sources;
  ASSERT_TRUE(ReadChineseSources(TAVRIN_CHINESE_FIXTURE, &sources).ok);
  CedictFile cedict;
  ASSERT_TRUE(ParseCedict(
                  "東西 东西 [dong1 xi5] /goo/\n"        // the wordnets have it
                  // Five glosses are looked at: whirligig is the sixth.
                  "機件 机件 [ji1 jian4] /sprocket/see 怪物/gadget/"
                  "surname Ji/CL:個|个[ge4]/whirligig/\n"
                  // A word keeps four senses over its readings: goo and
                  // thingum fill them, critter is one too many.
                  "機件 机件 [ji1 jian5] /goo/thingum/critter/\n"
                  "轉 转 [zhuan4] /to zorp/\n"
                  "怪 怪 [guai4] /see 怪物/surname Guai/\n",  // nothing to place
                  "d.u8", &cedict)
                  .ok);
  MappingReport mapping;
  KbModel model;
  ASSERT_TRUE(MapDatabase(db, MappingOptions(), &model, &mapping).ok);
  AddWordForms(db, &model);
  ChineseReport report;
  ASSERT_TRUE(AddChineseEntries(db, sources, &cedict, &model, &report).ok);
  EXPECT_EQ(report.cedict_known, 1u);
  EXPECT_EQ(report.cedict_unaligned, 1u);
  EXPECT_EQ(report.cedict_words, 2u);
  EXPECT_EQ(report.cedict_entries, 5u);  // four of 机件's, 转
  ASSERT_TRUE(tavrin::kb::LoadText(KbText(model), "mini.kb").ok);
  const auto definitions = [](const std::string& word) {
    std::vector<std::string> texts;
    for (TAVRIN_ULONG e : tavrin::kb::FindEntries(word)) {
      texts.push_back(tavrin::kb::DefinitionText(e));
    }
    return texts;
  };
  const auto english = [&](const char* word, const char* pos) {
    for (TAVRIN_ULONG e : tavrin::kb::FindEntries(word)) {
      if (tavrin::kb::PosOf(e) == pos) return tavrin::kb::DefinitionText(e);
    }
    return std::string();
  };
  EXPECT_THAT(definitions("机件"),
              ::testing::UnorderedElementsAre(
                  english("sprocket", "n"), english("gadget", "n"),
                  english("goo", "n"), english("thingum", "n")));
  EXPECT_THAT(definitions("转"), ElementsAre(english("zorp", "v")));
  EXPECT_TRUE(tavrin::kb::FindEntries("怪").empty());
  // 东西 keeps only its wordnet sense (stuff), not the dictionary's goo.
  EXPECT_THAT(definitions("东西"), ElementsAre(english("stuff", "n")));
  tavrin::kb::Unload();
}

}  // namespace
}  // namespace tavrin::tools::wordnet
