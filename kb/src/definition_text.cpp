// Definitions written back in the file notation, for display. The text
// parses to the same record: linked nodes get labels named after their slot.
#include <string>

#include "definition_tree.h"
#include "knowledge_base.h"
#include "lexer.h"
#include "tavrin_kb.h"

namespace tavrin::kb {
namespace {

// A code outside the name table is written as a quoted placeholder, such as "?70" for 70. An empty
// name, or one with any byte not allowed bare, is quoted, with a backslash before each quote and
// backslash.
void AppendName(const KnowledgeBase& kb, unsigned short code,
                std::string* out) {
  if (code >= kb.names.size()) {
    *out += "\"?" + std::to_string(code) + "\"";
    return;
  }
  const std::string_view name = kb.View(kb.names[code].utf8);
  bool bare = !name.empty();
  for (char c : name) {
    if (!IsBareNameByte(static_cast<unsigned char>(c))) bare = false;
  }
  if (bare) {
    out->append(name);
    return;
  }
  out->push_back('"');
  for (char c : name) {
    if (c == '"' || c == '\\') out->push_back('\\');
    out->push_back(c);
  }
  out->push_back('"');
}

// Writes a node, then its children in parentheses, as in `A &n0 (r: B, s: C *n0)`, where C links
// back to the root. ChildrenOf yields only slots after `node`, so the recursion ends.
void AppendNode(const KnowledgeBase& kb, const S_DEF& def, int node,
                const bool* is_target, std::string* out) {
  const S_DEF_NODE& n = def.Node[node];
  // A role on the root is not written.
  if (node != 0 && n.Role != ROLE_NONE) {
    AppendName(kb, n.Role, out);
    *out += ": ";
  }
  AppendName(kb, n.Sememe, out);
  if (is_target[node]) *out += " &n" + std::to_string(node);
  if (n.Link != NODE_NONE) *out += " *n" + std::to_string(n.Link);
  const ChildRun run = ChildrenOf(def, node);
  if (run.size() == 0) return;
  *out += " (";
  for (int c = run.begin; c < run.end; ++c) {
    if (c != run.begin) *out += ", ";
    AppendNode(kb, def, c, is_target, out);
  }
  *out += ")";
}

}  // namespace

std::string DefinitionText(TAVRIN_ULONG entry) {
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || entry >= kb->entries.size()) return {};
  const S_DEF& def = kb->DefinitionOf(entry);
  bool is_target[DEF_MAX_NODES] = {};
  // Targets are collected before any text is written, because a link may name a node that comes
  // earlier in the output and needs its label there.
  for (int i = 0; i < UsableNodes(def); ++i) {
    if (def.Node[i].Link < DEF_MAX_NODES) is_target[def.Node[i].Link] = true;
  }
  std::string text;
  AppendNode(*kb, def, 0, is_target, &text);
  return text;
}

}  // namespace tavrin::kb
