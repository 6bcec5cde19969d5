// The line iterator every reader of the importer walks its files with.
#include "text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::tools::wordnet {
namespace {

// "number@offset:text" for every line the iterator gives.
std::vector<std::string> Walk(std::string_view text) {
  std::vector<std::string> seen;
  LineIterator lines(text);
  TextLine line;
  while (lines.Next(&line)) {
    seen.push_back(std::to_string(line.number) + "@" +
                   std::to_string(line.offset) + ":" + std::string(line.text));
  }
  return seen;
}

TEST(LineIterator, GivesEveryLineWithItsNumberAndOffset) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {"1@0:"}},
      {"a\nbc\n", {"1@0:a", "2@2:bc"}},
      // The last line counts without its line break.
      {"a\nbc", {"1@0:a", "2@2:bc"}},
      // Blank lines keep their numbers; one '\r' before the break goes.
      {"a\r\n\r\n\nb\r\r\n", {"1@0:a", "2@3:", "3@5:", "4@6:b\r"}},
      // So does a '\r' that ends the text.
      {"x\r", {"1@0:x"}},
      // A '\r' inside a line is text.
      {"a\rb\n", {"1@0:a\rb"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Walk(c.text), c.lines) << '"' << c.text << '"';
  }
}

TEST(CheckUtf8Line, NamesFileLineAndByteWithinTheLine) {
  LineIterator lines("ok\nab\xC3(\n");
  TextLine line;
  ASSERT_TRUE(lines.Next(&line));
  EXPECT_TRUE(CheckUtf8Line(line, "f.tab").ok);
  ASSERT_TRUE(lines.Next(&line));
  const Status status = CheckUtf8Line(line, "f.tab");
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message, "f.tab:2: byte 3 is not UTF-8, expected UTF-8 text");
}

}  // namespace
}  // namespace tavrin::tools::wordnet
