/*
 * Parses CEDICT text into entries, taking off a JavaScript module wrapper first if there is one.
 * ParseCedict then goes line by line: each line is checked as UTF-8, blank lines are skipped,
 * comments may join the header, and the others are cut at their two spaces, the brackets and the
 * slashes. The first malformed line ends the parse with its file and line number. Results gather
 * in a local CedictFile that is moved to the caller only at the end, and ReadCedict does the same
 * from a path.
 */
#include "cedict_reader.h"

#include <algorithm>
#include <utility>

#include "text_file.h"

namespace tavrin::tools::wordnet {
namespace {

constexpr std::string_view kModulePrefix = "module.exports = `";

// Quotes at most 40 bytes for an error message, without splitting a UTF-8 character. In a text of
// three-byte characters, byte 40 lies inside the fourteenth, so the cut steps back to 39 and
// thirteen whole characters are shown.
std::string Shown(std::string_view text) {
  constexpr std::size_t kMax = 40;
  std::size_t cut = text.size() < kMax ? text.size() : kMax;
  while (cut > 0 && cut < text.size() &&
         (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return "'" + std::string(text.substr(0, cut)) +
         (cut < text.size() ? "...'" : "'");
}

}  // namespace

Status ParseCedict(std::string_view text, std::string_view file_name,
                   CedictFile* out) {
  const auto fail = [&](std::size_t line, const std::string& what) {
    return Status::Error(std::string(file_name) + ":" + std::to_string(line) +
                         ": " + what);
  };
  if (text.substr(0, kModulePrefix.size()) == kModulePrefix) {
    // The prefix holds no line break, so the lines of the remaining text keep their numbers in the
    // file.
    text.remove_prefix(kModulePrefix.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' ||
                             text.back() == ' ')) {
      text.remove_suffix(1);
    }
    if (text.size() < 2 || text.substr(text.size() - 2) != "`;") {
      std::size_t lines = 1;
      for (char c : text) lines += c == '\n';
      return fail(lines, "expected the module's text to end with \"`;\"");
    }
    text.remove_suffix(2);
    // A template string would read these as escapes or substitutions.
    const std::size_t special = text.find_first_of("`\\");
    const std::size_t substitution = text.find("${");
    // npos is the largest value of its type, so the minimum is the earlier of the two finds, and
    // npos only when neither was found.
    const std::size_t bad = std::min(special, substitution);
    if (bad != std::string_view::npos) {
      std::size_t line = 1;
      for (std::size_t i = 0; i < bad; ++i) line += text[i] == '\n';
      return fail(line, "expected plain text in the module's string, found " +
                            Shown(text.substr(bad)));
    }
  }
  CedictFile parsed;
  parsed.file = std::string(file_name);
  LineIterator lines(text);
  TextLine text_line;
  while (lines.Next(&text_line)) {
    const std::string_view line = text_line.text;
    const std::size_t line_number = text_line.number;
    TAVRIN_RETURN_IF_ERROR(CheckUtf8Line(text_line, file_name));
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (line.front() == '#') {
      // Comments after the first entry are skipped; those before it become the header, less the
      // '#' and one blank.
      if (parsed.entries.empty()) {
        std::string_view comment = line.substr(1);
        if (!comment.empty() && comment.front() == ' ') comment.remove_prefix(1);
        parsed.header.emplace_back(comment);
      }
      continue;
    }
    const auto expected = [&](const char* what, std::string_view found) {
      return fail(line_number,
                  std::string("expected ") + what +
                      " (TRADITIONAL SIMPLIFIED [PINYIN] /GLOSS/), found " +
                      Shown(found));
    };
    const std::size_t space1 = line.find(' ');
    if (space1 == 0 || space1 == std::string_view::npos) {
      return expected("a traditional and a simplified word", line);
    }
    const std::size_t space2 = line.find(' ', space1 + 1);
    if (space2 == space1 + 1 || space2 == std::string_view::npos) {
      return expected("a simplified word after the traditional",
                      line.substr(space1 + 1));
    }
    std::string_view rest = line.substr(space2 + 1);
    // The reading's brackets have to be there, but the text between them is not kept in the entry.
    if (rest.empty() || rest.front() != '[') {
      return expected("'[' before the reading", rest);
    }
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
      return expected("']' after the reading", rest);
    }
    rest.remove_prefix(close + 1);
    // The length of 3 makes the opening and closing slash two different characters; " /" alone
    // would otherwise pass with one slash serving as both.
    if (rest.size() < 3 || rest.substr(0, 2) != " /" || rest.back() != '/') {
      return expected("' /' then glosses each ended by '/'", rest);
    }
    CedictEntry entry;
    entry.traditional = std::string(line.substr(0, space1));
    entry.simplified =
        std::string(line.substr(space1 + 1, space2 - space1 - 1));
    entry.line = line_number;
    // For " /a/b/" this takes 3 characters from position 2, "a/b", which the loop below splits
    // into "a" and "b".
    std::string_view glosses = rest.substr(2, rest.size() - 3);
    std::size_t at = 0;
    while (at <= glosses.size()) {
      std::size_t slash = glosses.find('/', at);
      if (slash == std::string_view::npos) slash = glosses.size();
      // Empty pieces, as between two adjoining slashes, are skipped. An entry left with no gloss
      // at all is refused after the loop.
      if (slash > at) entry.glosses.emplace_back(glosses.substr(at, slash - at));
      at = slash + 1;
    }
    if (entry.glosses.empty()) return expected("a gloss", rest);
    parsed.entries.push_back(std::move(entry));
  }
  *out = std::move(parsed);
  return Status::Ok();
}

Status ReadCedict(const std::string& path, CedictFile* out) {
  std::string text;
  TAVRIN_RETURN_IF_ERROR(ReadWholeFile(path, &text));
  return ParseCedict(text, path, out);
}

}  // namespace tavrin::tools::wordnet
