#include "kb_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tavrin::tools::wordnet {
namespace {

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

std::string KbText(const KbModel& model) {
  std::string out;
  out.reserve(64 * (model.entries.size() + model.concepts.size()));
  for (const std::string& line : model.header_lines) {
    out += line.empty() ? "#\n" : "# " + line + "\n";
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
    out += "\n# frames: each class's chain of classes\n";
  for (const KbFrame& frame : model.frames) {
    out += "frame ";
    out += FormatName(
        model.concepts[static_cast<std::size_t>(frame.concept)].name);
    out += " =";
    for (std::size_t i = 0; i < frame.chain.size(); ++i) {
      out += i == 0 ? " " : " (";
      out += FormatName(
          model.concepts[static_cast<std::size_t>(frame.chain[i])].name);
    }
    out.append(frame.chain.empty() ? 0 : frame.chain.size() - 1, ')');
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

  const std::vector<std::string> refs = EntryReferences(model);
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
  return out;
}

Status WriteKbFile(const KbModel& model, const std::string& path) {
  const std::string text = KbText(model);
  const std::string partial = path + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) {
    return Status::Error(partial + ": cannot create: " + std::strerror(errno) +
                         ", expected a writable output path");
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int saved = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (!written) {
    std::remove(partial.c_str());
    return Status::Error(partial + ": write failed: " + std::strerror(saved) +
                         ", expected room for " + std::to_string(text.size()) +
                         " bytes");
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    saved = errno;
    std::remove(partial.c_str());
    return Status::Error(path + ": cannot replace: " + std::strerror(saved) +
                         ", expected a writable output path");
  }
  return Status::Ok();
}

}  // namespace tavrin::tools::wordnet
