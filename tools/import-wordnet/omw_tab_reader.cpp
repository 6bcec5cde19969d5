/*
 * Turns the text of a tab file into a list of links, one line at a time. Each line passes the
 * UTF-8 check, then the skipping of blank and '#' lines, then the split at tabs, and last the
 * checks of synset, tag and text, so a message names the first of these that fails. The result
 * grows in a local OmwTabFile and moves to the caller's only after the last line.
 */
#include "omw_tab_reader.h"

#include <utility>

#include "text_file.h"

namespace tavrin::tools::wordnet {
namespace {

// A field for a message: quoted, cut to a readable length.
std::string Shown(std::string_view text) {
  constexpr std::size_t kMax = 40;
  // With three-byte characters throughout, byte 40 lies inside the character that starts at 39, so
  // the cut moves back to 39.
  std::size_t cut = text.size() < kMax ? text.size() : kMax;
  // Never inside a character.
  while (cut > 0 && cut < text.size() &&
         (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return "'" + std::string(text.substr(0, cut)) +
         (cut < text.size() ? "...'" : "'");
}

// The fields are views into `line`, and empty ones are kept: "a", two tabs and "b" give three
// fields.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    // After the last tab `tab` is npos, and substr clamps the huge count to the rest of the line.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

// "02084071-n" gives 2084071 and 'n'. Eight digits stay below 100 million, so the value cannot
// overflow; the outputs are set only on success.
bool ParseSynsetId(std::string_view id, std::uint32_t* offset, char* pos) {
  if (id.size() != 10 || id[8] != '-') return false;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if (id[i] < '0' || id[i] > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(id[i] - '0');
  }
  const char p = id[9];
  if (p != 'n' && p != 'v' && p != 'a' && p != 's' && p != 'r') return false;
  *offset = value;
  *pos = p;
  return true;
}

}  // namespace

Status ParseOmwTab(std::string_view text, std::string_view file_name,
                   OmwTabFile* out) {
  OmwTabFile parsed;
  parsed.file = std::string(file_name);
  LineIterator lines(text);
  TextLine text_line;
  while (lines.Next(&text_line)) {
    const std::string_view line = text_line.text;
    const std::size_t line_number = text_line.number;
    const auto fail = [&](const std::string& what) {
      return Status::Error(std::string(file_name) + ":" +
                           std::to_string(line_number) + ": " + what);
    };
    // Runs before any line is skipped, so a bad byte fails the file even in a comment.
    TAVRIN_RETURN_IF_ERROR(CheckUtf8Line(text_line, file_name));
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (line.front() == '#') {
      // Only the very first line can be the header; after a blank first line a '#' line is a plain
      // comment.
      if (line_number == 1) {
        std::vector<std::string_view> header = SplitTabs(line.substr(1));
        const auto field = [&](std::size_t i) {
          if (i >= header.size()) return std::string();
          std::string_view f = header[i];
          while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
          while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
          return std::string(f);
        };
        parsed.project = field(0);
        parsed.language = field(1);
        parsed.url = field(2);
        parsed.licence = field(3);
      }
      continue;
    }
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() != 3) {
      return fail("expected 3 fields separated by tabs (OFFSET-POS, "
                  "LANG:TYPE, TEXT), found " +
                  std::to_string(fields.size()) + " in " + Shown(line));
    }
    OmwLink link;
    if (!ParseSynsetId(fields[0], &link.offset, &link.pos)) {
      return fail("expected a synset as 8 digits, '-' and one of n v a s r "
                  "(\"02084071-n\"), found " +
                  Shown(fields[0]));
    }
    // The first colon divides the tag, and both sides must be non-empty.
    const std::size_t colon = fields[1].find(':');
    if (colon == 0 || colon == std::string_view::npos ||
        colon + 1 == fields[1].size()) {
      return fail("expected LANG:TYPE (\"cmn:lemma\"), found " +
                  Shown(fields[1]));
    }
    // Other types leave here, before the text is looked at, so a definition with an empty text
    // passes.
    if (fields[1].substr(colon + 1) != "lemma") continue;
    if (fields[2].find_first_not_of(" ") == std::string_view::npos) {
      return fail("expected a lemma after " + Shown(fields[1]) +
                  ", found nothing");
    }
    link.lemma = std::string(fields[2]);
    link.line = line_number;
    parsed.links.push_back(std::move(link));
  }
  *out = std::move(parsed);
  return Status::Ok();
}

}  // namespace tavrin::tools::wordnet
