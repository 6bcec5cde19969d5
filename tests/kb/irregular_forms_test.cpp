// The irregular forms' tables: lines found by their inflected form, in the
// order they were added, whatever order they came in; and tables read back
// from an image, used in place or copied, with each damage refused.
#include "irregular_forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tavrin::kb {
namespace {

// "inflected: pos base base; pos base" for form k, to compare whole.
std::string Describe(const IrregularForms& forms, std::size_t k) {
  std::string out(forms.Inflected(k));
  out += ":";
  for (std::size_t i = 0; i < forms.LineCount(k); ++i) {
    const IrregularForms::Line line = forms.LineOf(k, i);
    out += i == 0 ? " " : "; ";
    out += line.pos();
    for (std::size_t b = 0; b < line.base_count(); ++b) {
      out += " ";
      out += line.base(b);
    }
  }
  return out;
}

std::vector<std::string> All(const IrregularForms& forms) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < forms.size(); ++k) {
    out.push_back(Describe(forms, k));
  }
  return out;
}

// Lines in two sorted runs and one out of order, an inflected form given
// on three lines (kept in the order added), a line without bases.
IrregularForms Sample() {
  IrregularForms forms;
  using V = std::vector<std::string>;
  forms.Add("mice", "n", V{"mouse"});
  forms.Add("oxen", "n", V{"ox"});
  forms.Add("went", "v", V{"go"});
  forms.Add("axes", "n", V{"ax", "axe", "axis"});
  forms.Add("went", "n", V{});
  forms.Add("bore", "v", V{"bear"});
  forms.Add("went", "a", V{"wend"});
  forms.Add("better", "a", V{"good", "well"});
  forms.Finish();
  return forms;
}

const std::vector<std::string> kSampleForms = {
    "axes: n ax axe axis",   "better: a good well", "bore: v bear",
    "mice: n mouse",         "oxen: n ox",          "went: v go; n; a wend",
};

TEST(IrregularFormsTest, LinesAreFoundByTheirFormInTheOrderAdded) {
  const IrregularForms forms = Sample();
  EXPECT_EQ(All(forms), kSampleForms);
  const struct {
    const char* inflected;
    std::size_t index;
  } cases[] = {{"axes", 0}, {"better", 1}, {"bore", 2}, {"mice", 3},
               {"oxen", 4}, {"went", 5},   {"", 6},     {"a", 6},
               {"axe", 6},  {"axesx", 6},  {"wen", 6},  {"zz", 6},
               {"Mice", 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(forms.Find(c.inflected), c.index) << c.inflected;
  }
  EXPECT_EQ(IrregularForms().Find("went"), 0u);
  EXPECT_EQ(IrregularForms().size(), 0u);
  // Added afresh in key order, the same forms; once in that order, the
  // same tables again.
  const IrregularForms again = forms.InKeyOrder();
  EXPECT_EQ(All(again), kSampleForms);
  EXPECT_EQ(again.Raw().text.substr(0, 14), "naxaxeaxisaxes");
  const IrregularForms twice = again.InKeyOrder();
  EXPECT_EQ(twice.Raw().text, again.Raw().text);
  EXPECT_EQ(twice.Raw().bases, again.Raw().bases);
  EXPECT_EQ(twice.Raw().lines, again.Raw().lines);
  EXPECT_EQ(twice.Raw().keys, again.Raw().keys);
}

// Runs of every length, so that the merge of sorted runs meets an odd run
// left over, runs of one line and a form split across runs.
TEST(IrregularFormsTest, AnyOrderOfLinesGivesTheSameForms) {
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {3, 0, 6, 1, 5, 2, 4},
      {1, 0, 3, 2, 5, 4, 6}, {6, 0, 1, 2, 3, 4, 5}, {0, 2, 4, 6, 1, 3, 5}};
  const char* words[] = {"a", "b", "c", "d", "e", "f", "g"};
  for (const auto& order : orders) {
    IrregularForms forms;
    for (int i : order) {
      forms.Add(words[i], "n", std::vector<std::string>{std::to_string(i)});
      if (i == 3) {
        forms.Add("d", "v", std::vector<std::string>{"second"});
      }
    }
    forms.Finish();
    ASSERT_EQ(forms.size(), 7u);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(forms.Inflected(i), words[i]);
      EXPECT_EQ(forms.Find(words[i]), static_cast<std::size_t>(i));
    }
    EXPECT_EQ(Describe(forms, 3), "d: n 3; v second");
    EXPECT_EQ(Describe(forms, 6), "g: n 6");
  }
}

// Tables as an image holds them, at an aligned place or one byte off.
struct Held {
  std::string text, bases, lines, keys;
  IrregularForms::Tables At(std::string* buffer, std::size_t shift) const {
    buffer->assign(shift, '\0');
    const std::size_t b = buffer->size();
    *buffer += bases;
    const std::size_t l = buffer->size();
    *buffer += lines;
    const std::size_t k = buffer->size();
    *buffer += keys;
    const std::string_view all(*buffer);
    return {text, all.substr(b, bases.size()), all.substr(l, lines.size()),
            all.substr(k, keys.size())};
  }
};

Held HeldOf(const IrregularForms& forms) {
  const IrregularForms::Tables raw = forms.Raw();
  return {std::string(raw.text), std::string(raw.bases),
          std::string(raw.lines), std::string(raw.keys)};
}

void Put32(std::string* table, std::size_t at, std::uint32_t value) {
  ASSERT_LE(at + 4, table->size());
  std::memcpy(table->data() + at, &value, 4);
}

std::uint32_t Get32(const std::string& table, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, table.data() + at, 4);
  return value;
}

TEST(IrregularFormsTest, TablesReadBackInPlaceOrCopied) {
  const IrregularForms forms = Sample();
  const Held held = HeldOf(forms);
  // Eight lines, six inflected forms.
  EXPECT_EQ(held.lines.size(), 8u * 16);
  EXPECT_EQ(held.keys.size(), 6u * 16);
  for (const std::size_t shift : {std::size_t{0}, std::size_t{4},
                                  std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(shift);
    std::string buffer;
    buffer.reserve(1024);
    IrregularForms back;
    const char* what = "unset";
    ASSERT_TRUE(back.Take(held.At(&buffer, shift), 8, &what)) << what;
    EXPECT_EQ(All(back), kSampleForms);
    EXPECT_EQ(back.Find("went"), 5u);
    EXPECT_EQ(back.Find("gone"), 6u);
    EXPECT_EQ(back.bytes(), held.text.size());
    // Written out again, the same tables.
    EXPECT_EQ(back.Raw().keys, held.keys);
    EXPECT_EQ(back.Raw().lines, held.lines);
    EXPECT_EQ(back.Raw().bases, held.bases);
  }
  IrregularForms none;
  const char* what = "unset";
  EXPECT_TRUE(none.Take({}, 0, &what));
  EXPECT_EQ(none.size(), 0u);
}

TEST(IrregularFormsTest, EachDamageToTheTablesIsRefused) {
  const Held sound = HeldOf(Sample());
  const std::uint32_t text = static_cast<std::uint32_t>(sound.text.size());
  const std::uint32_t bases =
      static_cast<std::uint32_t>(sound.bases.size() / 8);
  // Span: offset, size. Line: pos span, first base, base count. Key:
  // inflected span, first line, line count.
  const struct Case {
    const char* name;
    void (*change)(Held*, std::uint32_t text, std::uint32_t bases);
    std::size_t lines;
    const char* reason;
  } cases[] = {
      {"a line count other than the lines'",
       [](Held*, std::uint32_t, std::uint32_t) {}, 7,
       "word form tables of odd sizes"},
      {"bases of no whole number of spans",
       [](Held* h, std::uint32_t, std::uint32_t) { h->bases.pop_back(); }, 8,
       "word form tables of odd sizes"},
      {"lines of no whole number of rows",
       [](Held* h, std::uint32_t, std::uint32_t) { h->lines += "1234"; }, 8,
       "word form tables of odd sizes"},
      {"keys of no whole number of rows",
       [](Held* h, std::uint32_t, std::uint32_t) { h->keys += "12345678"; },
       8, "word form tables of odd sizes"},
      {"a base one byte past the text",
       [](Held* h, std::uint32_t text, std::uint32_t) {
         Put32(&h->bases, 8 + 4, text - Get32(h->bases, 8) + 1);
       },
       8, "a word form out of range"},
      {"a part of speech past the text",
       [](Held* h, std::uint32_t text, std::uint32_t) {
         Put32(&h->lines, 16 * 3, text);
         Put32(&h->lines, 16 * 3 + 4, 1);
       },
       8, "a word form out of range"},
      {"a line's bases past their table",
       [](Held* h, std::uint32_t, std::uint32_t bases) {
         Put32(&h->lines, 16 * 7 + 8, bases - Get32(h->lines, 16 * 7 + 12) + 1);
       },
       8, "a word form out of range"},
      {"an inflected form past the text",
       [](Held* h, std::uint32_t text, std::uint32_t) {
         Put32(&h->keys, 16 * 5, text);
         Put32(&h->keys, 16 * 5 + 4, 1);
       },
       8, "a word form out of range"},
      {"a form whose lines do not follow the last's",
       [](Held* h, std::uint32_t, std::uint32_t) {
         Put32(&h->keys, 16 * 2 + 8, Get32(h->keys, 16 * 2 + 8) + 1);
       },
       8, "a word form out of range"},
      {"a form of no lines",
       [](Held* h, std::uint32_t, std::uint32_t) {
         Put32(&h->keys, 16 * 5 + 12, 0);
       },
       8, "a word form out of range"},
      {"forms whose lines fall short of the table",
       [](Held* h, std::uint32_t, std::uint32_t) {
         Put32(&h->keys, 16 * 5 + 12, 2);
       },
       8, "a word form out of range"},
      {"two forms swapped",
       [](Held* h, std::uint32_t, std::uint32_t) {
         // axes and better, one line each, swap their spans.
         std::string first = h->keys.substr(0, 8);
         h->keys.replace(0, 8, h->keys.substr(16, 8));
         h->keys.replace(16, 8, first);
       },
       8, "word forms not in order"},
      {"a form twice",
       [](Held* h, std::uint32_t, std::uint32_t) {
         h->keys.replace(16 * 4, 8, h->keys.substr(16 * 3, 8));
       },
       8, "word forms not in order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held damaged = sound;
    c.change(&damaged, text, bases);
    for (const std::size_t shift : {std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(shift);
      std::string buffer;
      IrregularForms back;
      const char* what = "unset";
      EXPECT_FALSE(back.Take(damaged.At(&buffer, shift), c.lines, &what));
      EXPECT_STREQ(what, c.reason);
      EXPECT_EQ(back.size(), 0u);
      EXPECT_EQ(back.Find("went"), 0u);
      EXPECT_EQ(back.bytes(), 0u);
    }
  }
  // Spans that end exactly at the end of the text are sound.
  Held edge = sound;
  Put32(&edge.lines, 16 * 3, text);
  Put32(&edge.lines, 16 * 3 + 4, 0);
  std::string buffer;
  IrregularForms back;
  const char* what = "unset";
  EXPECT_TRUE(back.Take(edge.At(&buffer, 0), 8, &what)) << what;
}

}  // namespace
}  // namespace tavrin::kb
