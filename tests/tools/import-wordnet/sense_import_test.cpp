// The senses an import keeps: names in WordNet's sense order, glosses split
// from their examples, gloss words and links, as the loader reads them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "import_command.h"
#include "scratch_dir.h"
#include "sense_import.h"
#include "tavrin_kb.h"
#include "tavrin_kb_senses.h"

namespace tavrin::tools::wordnet {
namespace {

TEST(SenseImportTest, GlossesSplitIntoDefinitionAndExamples) {
  struct Case {
    const char* gloss;
    const char* definition;
    std::vector<std::string> examples;
  } cases[] = {
      {"a made thing  ", "a made thing", {}},
      {"move fast; \"he zorped off\"; \"zorp!\"", "move fast",
       {"he zorped off", "zorp!"}},
      {"\"only an example\"", "", {"only an example"}},
      {"cut short; \"an example without its end", "cut short",
       {"an example without its end"}},
      {"empty quotes; \"\"", "empty quotes", {}},
      // Blanks and separators around each part go, on both sides.
      {" ; after a separator ;", "after a separator", {}},
      {"x; \" ;padded example; \"", "x", {"padded example"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gloss);
    const SplitGloss split = SplitGlossText(c.gloss);
    EXPECT_EQ(split.definition, c.definition);
    EXPECT_EQ(split.examples, c.examples);
  }
}

std::string KindOf(const kb::SenseLink& link) {
  return std::string(kb::LinkKindName(link.kind)) + (link.reverse ? "<" : ">") +
         std::string(kb::SenseName(link.target));
}

std::vector<std::string> LinksOf(const char* name) {
  std::vector<std::string> links;
  for (const kb::SenseLink& link : kb::SenseLinks(kb::SenseNamed(name))) {
    links.push_back(KindOf(link));
  }
  return links;
}

TEST(SenseImportTest, ImportedSensesLoadBack) {
  const ::tavrin::testing::ScratchDir scratch;
  const std::string out = (scratch.path() / "out.kb").string();
  std::ostringstream out_text, err_text;
  ASSERT_EQ(RunImportWordnet({TAVRIN_WORDNET_FIXTURE, "-o", out}, out_text,
                             err_text),
            0)
      << err_text.str();
  const kb::Status loaded = kb::LoadFile(out);
  ASSERT_TRUE(loaded.ok) << loaded.message;

  // One sense per synset, on every entry of it.
  for (TAVRIN_ULONG e = 0; e < kb::GetCounts().entries; ++e) {
    EXPECT_NE(kb::SenseOf(e), kb::kNoSense) << kb::WordOf(e);
  }
  EXPECT_EQ(kb::SenseCount(), 13u + 3u + 4u + 1u);  // nouns, verbs, adj, adv
  // Named by the first word and its place in the word's index line: "glim"
  // is stuff's first sense and glimmet's second, so glimmet's synset is
  // named by glimmet.
  struct Named {
    const char* name;
    const char* word;  // an entry of it
    const char* gloss;
  } named[] = {
      {"stuff.n.01", "stuff", "matter of any kind"},
      {"glimmet.n.01", "glimmet", "a small glowing critter"},
      {"zorping.n.01", "zorp", "the act of zorping"},
      {"glimmet_prime.n.01", "glimmet_prime", "the first critter of its kind"},
      {"zorp.v.01", "zorp", "fiddle with a whirr"},
      {"roasty.s.01", "roasty", "very warm indeed"},  // a satellite
      {"toastily.r.01", "toastily", "in a toasty way"},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(n.name);
    const std::uint32_t sense = kb::SenseNamed(n.name);
    ASSERT_NE(sense, kb::kNoSense);
    EXPECT_EQ(kb::SenseGloss(sense), n.gloss);
    bool found = false;
    for (TAVRIN_ULONG e : kb::SenseMembers(sense)) {
      found = found || kb::WordOf(e) == n.word;
    }
    EXPECT_TRUE(found);
  }
  const kb::EntryList glim = kb::EntriesOf("glim");
  ASSERT_EQ(glim.size, 2u);
  EXPECT_EQ(kb::SenseName(kb::SenseOf(glim[0])), "stuff.n.01");
  EXPECT_EQ(kb::SenseName(kb::SenseOf(glim[1])), "glimmet.n.01");

  // Links from both ends, by target; a derivation recorded on both sides
  // is written once, from the side read first (nouns).
  EXPECT_EQ(LinksOf("zorp.v.01"),
            (std::vector<std::string>{"derivation<zorping.n.01",
                                      "hypernym>fiddle.v.01",
                                      "entailment>blink_about.v.01",
                                      "cause>blink_about.v.01"}));
  const std::vector<std::string> glimmet = LinksOf("glimmet.n.01");
  for (const char* link : {"hypernym>critter.n.01", "holonym>critter.n.01",
                           "antonym>flurb.n.01"}) {
    EXPECT_NE(std::find(glimmet.begin(), glimmet.end(), link), glimmet.end())
        << link;
  }
  // The database gives this pertainym from both sides; each is a link.
  EXPECT_EQ(LinksOf("flurbish.a.01"),
            (std::vector<std::string>{"pertainym>flurb.n.01",
                                      "pertainym<flurb.n.01"}));
  const std::vector<std::string> critter = LinksOf("critter.n.01");
  EXPECT_NE(std::find(critter.begin(), critter.end(), "hypernym<glimmet.n.01"),
            critter.end());
  // The content words of a gloss, as words of entries.
  std::vector<std::string> words;
  for (std::uint32_t id : kb::SenseGlossWords(kb::SenseNamed("goo.n.01"))) {
    words.emplace_back(kb::WordOfId(id));
  }
  EXPECT_NE(std::find(words.begin(), words.end(), "gadget"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "stuff"), words.end());
}

// Replaces the first `from` in `path` with `to` (in a data file, of the same
// length: its lines are found by byte offset).
void Patch(const std::filesystem::path& path, const std::string& from,
           const std::string& to) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in),
                std::istreambuf_iterator<char>());
  }
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary) << text;
}

// A sense line sits on an entry of the word that names it. A database whose
// index line lists a synset twice (here glim's, with glim made the first
// word of glimmet's synset) counts more senses than the word has entries:
// the sense the count places past them is left out, never put on the next
// word's entry.
TEST(SenseImportTest, ASenseSitsOnAnEntryOfTheWordThatNamesIt) {
  const ::tavrin::testing::ScratchDir scratch;
  const std::filesystem::path db = scratch.path() / "db";
  std::filesystem::copy(TAVRIN_WORDNET_FIXTURE, db);
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "glim's index line lists a synset twice" : "intact");
    if (damaged) {
      Patch(db / "index.noun", "glim n 2 1 @ 2 0 00000899 00000472  ",
            "glim n 3 1 @ 3 0 00000899 00000899 00000472");
      Patch(db / "data.noun", "00000472 05 n 02 glimmet 0 glim 0 ",
            "00000472 05 n 02 glim 0 glimmet 0 ");
    }
    const std::string out = (scratch.path() / "out.kb").string();
    std::ostringstream out_text, err_text;
    ASSERT_EQ(RunImportWordnet({db.string(), "-o", out}, out_text, err_text), 0)
        << err_text.str();
    std::ifstream in(out);
    std::size_t senses = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("sense ", 0) != 0) continue;
      ++senses;
      // "sense WORD[@N] LEMMA.P.NN ...": WORD is LEMMA.
      const std::size_t word_end = line.find_first_of("@ ", 6);
      const std::string word = line.substr(6, word_end - 6);
      const std::size_t name_at = line.find(' ', 6) + 1;
      EXPECT_EQ(line.substr(name_at, line.find('.', name_at) - name_at), word)
          << line;
    }
    EXPECT_EQ(senses, damaged ? 13u + 3u + 4u + 1u - 1u : 13u + 3u + 4u + 1u);
  }
}

// A gloss is written as a quoted name whatever its bytes: a backslash
// escaped, a control character a blank, a byte that is not UTF-8 U+FFFD;
// the loader reads back the gloss so mended.
TEST(SenseImportTest, AGlossOfAnyBytesIsWrittenSoThatItLoads) {
  const ::tavrin::testing::ScratchDir scratch;
  const std::filesystem::path db = scratch.path() / "db";
  std::filesystem::copy(TAVRIN_WORDNET_FIXTURE, db);
  Patch(db / "data.noun", "| a toothed gadget",
        "| a t\\o\t\xFF\x7F" "d gadget");
  const std::string out = (scratch.path() / "out.kb").string();
  std::ostringstream out_text, err_text;
  ASSERT_EQ(RunImportWordnet({db.string(), "-o", out}, out_text, err_text), 0)
      << err_text.str();
  std::ifstream in(out, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\nsense sprocket sprocket.n.01 \"a t\\\\o "
                      "\xEF\xBF\xBD d gadget\"\n"),
            std::string::npos);
  const kb::Status loaded = kb::LoadFile(out);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_EQ(kb::SenseGloss(kb::SenseNamed("sprocket.n.01")),
            "a t\\o \xEF\xBF\xBD d gadget");
  kb::Unload();
}

}  // namespace
}  // namespace tavrin::tools::wordnet
