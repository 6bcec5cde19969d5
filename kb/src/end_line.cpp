// The end line: "end", alone on the last line of a file. The counts line at
// the top tells a file cut at a line start from a complete one, but not a
// cut inside the last line that still reads as a statement ("antonyms
// abaxially adaxially" cut to "antonyms abaxially ada" names another word);
// so a file that opens with a counts line must close with the end line, and
// any cut of such a file either breaks the end line or leaves it out.
#include <string>

#include "parser.h"

namespace tavrin::kb::parsing {

bool Parser::ParseEnd(const Token& keyword) {
  has_end_line_ = true;
  end_line_at_ = keyword.position;
  return ExpectEndOfLine();
}

bool Parser::StatementAfterEnd(const Token& keyword) {
  return Fail(keyword.position,
              "statement after the end line (line " +
                  std::to_string(end_line_at_.line) +
                  "), expected the end line to be the last statement of "
                  "the file");
}

bool Parser::CheckEndLine() {
  if (declared_counts_.empty() || has_end_line_) return true;
  return Fail(text_end_at_,
              "end of file without the end line that a file with a counts "
              "line (line " +
                  std::to_string(declared_counts_.front().at.line) +
                  ") closes with; the file is probably cut short (an "
                  "interrupted write or copy), expected the line 'end' "
                  "after the last statement");
}

}  // namespace tavrin::kb::parsing
