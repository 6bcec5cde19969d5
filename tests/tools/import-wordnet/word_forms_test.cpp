// The importer's word-form lines: exception lists kept where they lead to an
// entry, the suffix rules, and a file the loader reads back with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kb_writer.h"
#include "word_forms.h"

namespace tavrin::tools::wordnet {
namespace {

TEST(ImportWordForms, ExceptionsLeadOnlyToWordsOfTheirPartOfSpeech) {
  Database db;
  db.exceptions[static_cast<int>(Pos::kNoun)] = {
      {"mice", "mouse"}, {"geese", "goose"},   // no goose in the model
      {"axes", "axis"},  {"axes", "ax"},  {"axes", "axis"},  // twice
  };
  db.exceptions[static_cast<int>(Pos::kVerb)] = {{"ran", "run"},
                                                 {"mice", "mouse"}};
  KbModel model;
  model.concepts = {{"thing", kNoHypernym}};
  model.definitions = {{0, {}}};
  for (const char* word : {"mouse", "axis", "ax"}) {
    model.entries.push_back({word, "n", 0});
  }
  model.entries.push_back({"run", "v", 0});
  AddWordForms(db, &model);

  EXPECT_EQ(model.word_separator, "_");
  ASSERT_EQ(model.forms.size(), 3u);
  EXPECT_EQ(model.forms[0].inflected, "axes");
  EXPECT_EQ(model.forms[0].bases, (std::vector<std::string>{"axis", "ax"}));
  EXPECT_EQ(model.forms[1].inflected, "mice");
  EXPECT_EQ(model.forms[1].pos, "n");
  EXPECT_EQ(model.forms[2].inflected, "ran");
  EXPECT_EQ(model.forms[2].pos, "v");
  // Rules of the two parts of speech that have entries, none of the others.
  ASSERT_FALSE(model.suffixes.empty());
  for (const KbSuffix& rule : model.suffixes) {
    EXPECT_TRUE(rule.pos == "n" || rule.pos == "v") << rule.pos;
  }
  EXPECT_EQ(model.suffixes.front().pos, "n");
  EXPECT_EQ(model.suffixes.front().suffix, "s");
  EXPECT_EQ(model.suffixes.front().replacement, "");

  const std::string text = KbText(model);
  EXPECT_NE(text.find("\nseparator _\nform n axes = axis ax\nform n mice = "
                      "mouse\nform v ran = run\nsuffix n s =\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" forms 3 suffixes " +
                      std::to_string(model.suffixes.size()) + "\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tavrin::tools::wordnet
