#include "kb_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tool_output.h"

namespace tavrin::tools::wordnet {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `text` (no
// overlong forms, surrogates or code points past U+10FFFF, as the loader
// checks), or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  const unsigned char c = byte(0);
  if (c < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// A name for messages, with bytes the terminal should not see as \xHH.
std::string Shown(std::string_view name) {
  std::string shown;
  for (char c : name) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      shown += hex;
    }
  }
  return shown;
}

// Empty when the loader reads `name` back as written (bare or quoted),
// otherwise why not.
std::string NameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    char problem[64];
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(problem, sizeof problem, "holds the control byte 0x%02X",
                    c);
      return problem;
    }
    const std::size_t length = Utf8SequenceLength(name.substr(i));
    if (length == 0) {
      std::snprintf(problem, sizeof problem,
                    "holds the byte 0x%02X, which is not UTF-8", c);
      return problem;
    }
    i += length;
  }
  return {};
}

// Names are checked rather than mended: a word changed on the way would
// silently stop matching the database it came from.
Status CheckNames(const KbModel& model) {
  const auto check = [](std::string_view what, std::string_view name,
                        const std::string& where) {
    const std::string problem = NameProblem(name);
    if (problem.empty()) return Status::Ok();
    return Status::Error(std::string(what) + " '" + Shown(name) + "'" + where +
                         " " + problem +
                         ", expected a name of UTF-8 text without control "
                         "characters");
  };
  for (const std::string& role : model.roles) {
    Status s = check("role", role, "");
    if (!s.ok) return s;
  }
  for (const KbConcept& concept : model.concepts) {
    Status s = check("concept", concept.name, "");
    if (!s.ok) return s;
  }
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    const KbEntry& entry = model.entries[i];
    const std::string where = " (entry " + std::to_string(i + 1) + ")";
    Status s = check("word", entry.word, where);
    if (s.ok) s = check("part of speech", entry.pos, where);
    if (!s.ok) return s;
  }
  return Status::Ok();
}

// A header line as a comment the loader accepts: bytes that are not UTF-8
// become U+FFFD, line ends a space. Comments may hold any other character.
std::string CommentText(std::string_view line) {
  std::string text;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t length = Utf8SequenceLength(line.substr(i));
    if (length == 0) {
      text += "\xEF\xBF\xBD";
      ++i;
    } else if (line[i] == '\n') {
      text += ' ';
      ++i;
    } else {
      text.append(line, i, length);
      i += length;
    }
  }
  return text;
}

// Text of a gloss or an example as a quoted name: UTF-8 as for comments,
// and every control character a space.
std::string QuotedText(std::string_view text) {
  std::string clean = CommentText(text);
  for (char& c : clean) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = ' ';
  }
  std::string quoted = "\"";
  for (char c : clean) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// The sense, glosswords and link lines.
void AppendSenses(const KbModel& model, const std::vector<std::string>& refs,
                  std::string* out) {
  if (model.senses.empty()) return;
  *out += "\n# senses: each synset's name, gloss and examples, the content "
          "words\n# of its gloss, and its links to other synsets\n";
  for (const KbSense& sense : model.senses) {
    *out += "sense " + refs[sense.entry] + " " + FormatName(sense.name);
    if (!sense.gloss.empty()) {
      *out += " " + QuotedText(sense.gloss);
      for (const std::string& example : sense.examples) {
        *out += " " + QuotedText(example);
      }
    }
    *out += '\n';
  }
  for (const KbSense& sense : model.senses) {
    if (sense.gloss_words.empty()) continue;
    *out += "glosswords " + FormatName(sense.name);
    for (const std::string& word : sense.gloss_words) {
      *out += " " + FormatName(word);
    }
    *out += '\n';
  }
  for (const KbLink& link : model.links) {
    *out += "link " + FormatName(link.kind) + " " +
            FormatName(model.senses[link.from].name) + " " +
            FormatName(model.senses[link.to].name) + "\n";
  }
}

bool IsBareNameByte(unsigned char c) {
  if (c <= ' ' || c == 0x7F) return false;
  return std::strchr("(),:=#\"&*@", c) == nullptr;
}

void AppendNode(const KbModel& model, const KbNode& node, std::string* out) {
  if (node.role != kNoRole) {
    *out += FormatName(model.roles[static_cast<std::size_t>(node.role)]);
    *out += ": ";
  }
  *out +=
      FormatName(model.concepts[static_cast<std::size_t>(node.concept)].name);
}

// References of entries in synonym and antonym lines: WORD when the word
// has one entry, WORD@N for its N-th. The entries of a word are consecutive.
std::vector<std::string> EntryReferences(const KbModel& model) {
  std::vector<std::string> refs(model.entries.size());
  std::size_t first = 0;
  while (first < model.entries.size()) {
    std::size_t end = first + 1;
    while (end < model.entries.size() &&
           model.entries[end].word == model.entries[first].word) {
      ++end;
    }
    const std::string word = FormatName(model.entries[first].word);
    for (std::size_t i = first; i < end; ++i) {
      refs[i] =
          end - first == 1 ? word : word + "@" + std::to_string(i - first + 1);
    }
    first = end;
  }
  return refs;
}

}  // namespace

std::string FormatName(std::string_view name) {
  bool bare = !name.empty();
  for (char c : name)
    bare = bare && IsBareNameByte(static_cast<unsigned char>(c));
  if (bare) return std::string(name);
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

namespace {

// A frame as a tree: each class with its subclasses of the frame in
// parentheses (the chain's next class first, then the branches in their
// order), and the top children after the top's subclasses.
void AppendFrameTree(const KbModel& model, const KbFrame& frame,
                     std::string* out) {
  const auto name = [&](int concept) {
    return FormatName(model.concepts[static_cast<std::size_t>(concept)].name);
  };
  // The children of chain[i] and of each branch, as frame positions:
  // 0 .. chain.size() - 1 for the chain, then the branches in order.
  const std::size_t count = frame.chain.size() + frame.branches.size();
  std::vector<int> concept_at(count);
  std::vector<std::vector<std::size_t>> below(count);
  for (std::size_t i = 0; i < frame.chain.size(); ++i) {
    concept_at[i] = frame.chain[i];
    if (i > 0) below[i - 1].push_back(i);
  }
  for (std::size_t b = 0; b < frame.branches.size(); ++b) {
    const std::size_t at = frame.chain.size() + b;
    concept_at[at] = frame.branches[b].concept;
    for (std::size_t p = 0; p < at; ++p) {
      if (concept_at[p] == frame.branches[b].parent) {
        below[p].push_back(at);
        break;
      }
    }
  }
  const auto append = [&](const auto& self, std::size_t at) -> void {
    *out += name(concept_at[at]);
    const bool top = at == 0;
    if (below[at].empty() && !(top && !frame.top_children.empty())) return;
    *out += " (";
    bool first = true;
    for (std::size_t child : below[at]) {
      if (!first) *out += ", ";
      first = false;
      self(self, child);
    }
    if (top) {
      for (const KbNode& node : frame.top_children) {
        if (!first) *out += ", ";
        first = false;
        *out += FormatName(model.roles[static_cast<std::size_t>(node.role)]);
        *out += ": ";
        *out += name(node.concept);
      }
    }
    *out += ')';
  };
  if (count > 0) append(append, 0);
}

}  // namespace

std::string KbText(const KbModel& model) {
  std::string out;
  out.reserve(64 * (model.entries.size() + model.concepts.size()));
  // First of all, so that a copy cut anywhere fails to load.
  out += "counts roles " + std::to_string(model.roles.size()) + " concepts " +
         std::to_string(model.concepts.size()) + " frames " +
         std::to_string(model.frames.size()) + " entries " +
         std::to_string(model.entries.size()) + " synonyms " +
         std::to_string(model.synonym_groups.size()) + " antonyms " +
         std::to_string(model.antonym_pairs.size()) + " forms " +
         std::to_string(model.forms.size()) + " suffixes " +
         std::to_string(model.suffixes.size()) + "\n";
  for (const std::string& line : model.header_lines) {
    out += line.empty() ? "#\n" : "# " + CommentText(line) + "\n";
  }

  out += "\n# roles\nrole";
  for (const std::string& role : model.roles) {
    out += ' ';
    out += FormatName(role);
  }
  out += "\n\n# taxonomy\n";
  for (const KbConcept& concept : model.concepts) {
    out += "concept ";
    out += FormatName(concept.name);
    if (concept.hypernym != kNoHypernym) {
      out += " : ";
      out += FormatName(
          model.concepts[static_cast<std::size_t>(concept.hypernym)].name);
    }
    out += '\n';
  }

  if (!model.frames.empty())
    out += "\n# frames: the classes above each class\n";
  for (const KbFrame& frame : model.frames) {
    out += "frame ";
    out += FormatName(
        model.concepts[static_cast<std::size_t>(frame.concept)].name);
    out += " = ";
    AppendFrameTree(model, frame, &out);
    out += '\n';
  }

  out += "\n# entries\n";
  for (const KbEntry& entry : model.entries) {
    const KbDefinition& def =
        model.definitions[static_cast<std::size_t>(entry.definition)];
    out += "entry ";
    out += FormatName(entry.word);
    out += ' ';
    out += FormatName(entry.pos);
    out += " = ";
    out += FormatName(model.concepts[static_cast<std::size_t>(def.root)].name);
    if (!def.children.empty()) {
      out += " (";
      for (std::size_t i = 0; i < def.children.size(); ++i) {
        if (i > 0) out += ", ";
        AppendNode(model, def.children[i], &out);
      }
      out += ')';
    }
    out += '\n';
  }

  // Before the pair lines, so that the file still ends with them (a cut
  // there leaves an unknown word or a lone entry behind).
  if (!model.word_separator.empty()) {
    out += "\n# word forms: what joins the words of a multi-word entry, "
           "irregular\n# forms and suffix rules, for typed words\n";
    out += "separator " + FormatName(model.word_separator) + "\n";
  }
  for (const KbForm& form : model.forms) {
    out += "form " + FormatName(form.pos) + " " + FormatName(form.inflected) +
           " =";
    for (const std::string& base : form.bases) out += " " + FormatName(base);
    out += '\n';
  }
  for (const KbSuffix& rule : model.suffixes) {
    out += "suffix " + FormatName(rule.pos) + " " + FormatName(rule.suffix) +
           " =";
    if (!rule.replacement.empty()) out += " " + FormatName(rule.replacement);
    out += '\n';
  }

  const std::vector<std::string> refs = EntryReferences(model);
  AppendSenses(model, refs, &out);
  out += "\n# synonym groups: one a synset\n";
  for (const auto& group : model.synonym_groups) {
    out += "synonyms";
    for (std::size_t entry : group) {
      out += ' ';
      out += refs[entry];
    }
    out += '\n';
  }
  out += "\n# antonym pairs\n";
  for (const auto& [a, b] : model.antonym_pairs) {
    out += "antonyms " + refs[a] + " " + refs[b] + "\n";
  }
  bool any_uses = false;
  for (std::size_t e = 0; e < model.entries.size(); ++e) {
    if (model.entries[e].uses == 0) continue;
    if (!any_uses) out += "\n# uses: how often each sense was met in use\n";
    any_uses = true;
    out += "uses " + refs[e] + " " + std::to_string(model.entries[e].uses) +
           "\n";
  }
  // The counts line at the top requires it: a cut inside the last line
  // could otherwise still read as a statement.
  out += "\nend\n";
  return out;
}

Status WriteKbFile(const KbModel& model, const std::string& path,
                   std::ostream& standard_output) {
  const Status names = CheckNames(model);
  if (!names.ok) return Status::Error(path + ": not written: " + names.message);
  return WriteToolOutput(path, KbText(model), standard_output);
}

}  // namespace tavrin::tools::wordnet
