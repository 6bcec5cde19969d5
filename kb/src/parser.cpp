// The knowledge-base parser: one pass over the text that records
// declarations and trees by symbol, then a resolution step that assigns
// codes, checks the taxonomy and builds the canonical records. Names may be
// used before they are declared; what stays undeclared is reported at its
// first use.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "definition_tree.h"
#include "gbk.h"
#include "knowledge_base.h"
#include "lexer.h"
#include "name_map.h"
#include "utf8.h"

namespace tavrin::kb {
namespace {

// Codes 0xFFFE (unknown) and 0xFFFF (no role, path end) are never given.
constexpr std::size_t kMaxNames = 0xFFFE;
constexpr std::uint32_t kNoSymbol = 0xFFFFFFFFu;

enum class Kind : unsigned char { kNone, kConcept, kRole };

std::string Entries(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

const char* KindName(Kind kind) {
  return kind == Kind::kRole ? "role" : "concept";
}

struct Symbol {
  std::string_view name;
  Kind declared = Kind::kNone;
  Kind used_as = Kind::kNone;
  Position declared_at;
  Position first_use;
  std::uint16_t code = 0;
  std::uint32_t hypernym = kNoSymbol;
  Position hypernym_at;
};

struct RawNode {
  std::uint32_t role = kNoSymbol;
  std::uint32_t concept = 0;
  unsigned char parent = NODE_NONE;
  unsigned char link = NODE_NONE;
};

struct RawTree {
  std::uint32_t first = 0;  // into Parser::nodes_
  std::uint32_t count = 0;
};

struct RawEntry {
  std::string_view word;
  std::string_view pos;
  RawTree tree;
};

struct RawFrame {
  std::uint32_t concept;
  Position at;
  RawTree tree;
};

struct EntryRef {
  std::string_view word;
  std::uint32_t sense = 0;  // 1-based; 0 when not given
  Position at;
};

enum class Relation { kSynonyms, kAntonyms, kConverses };

struct RawRelation {
  Relation relation;
  std::uint32_t first_ref;
  std::uint32_t ref_count;
  Position at;
};

class Parser {
 public:
  Parser(std::string_view text, std::string_view source_name)
      : lexer_(text), source_name_(source_name) {}

  std::unique_ptr<KnowledgeBase> Run(std::string* error);

 private:
  // --- messages --------------------------------------------------------
  bool Fail(const Position& at, const std::string& message);
  std::string Where(const Position& at) const;
  static std::string Describe(const Token& token);
  bool Expected(const Token& found, const char* what);

  // --- statements ------------------------------------------------------
  bool ParseStatement(const Token& keyword);
  bool ParseRoles();
  bool ParseConcept();
  bool ParseFrame();
  bool ParseEntry();
  bool ParseRelation(Relation relation, const Token& keyword);
  bool ExpectEndOfLine();
  bool ExpectPunct(char punct, const char* what);
  bool ExpectName(const char* what, Token* out);

  // --- trees -----------------------------------------------------------
  bool ParseTree(RawTree* tree);
  bool ParseNode(int parent);
  struct Label {
    std::string_view name;
    int node;
    Position at;
  };

  // --- symbols ---------------------------------------------------------
  std::uint32_t Intern(std::string_view name);
  bool Declare(const Token& name, Kind kind, std::uint32_t* symbol);
  bool Use(const Token& name, Kind kind, std::uint32_t* symbol);

  // --- resolution ------------------------------------------------------
  bool Resolve(KnowledgeBase* kb);
  bool CheckTaxonomy(KnowledgeBase* kb);
  void BuildNames(KnowledgeBase* kb);
  void BuildRecord(const RawTree& tree, S_DEF* def) const;
  bool ResolveRef(const EntryRef& ref, const std::vector<std::uint32_t>& senses,
                  const NameMap& word_ids, TAVRIN_ULONG* entry);
  bool BuildRelations(KnowledgeBase* kb, const NameMap& word_ids,
                      const std::vector<std::vector<std::uint32_t>>& senses);
  std::string EntryName(const KnowledgeBase& kb, TAVRIN_ULONG entry) const;

  Lexer lexer_;
  std::string_view source_name_;
  std::string error_;

  NameMap symbol_ids_;
  std::vector<Symbol> symbols_;
  std::vector<std::uint32_t> by_code_;  // code -> symbol

  std::vector<RawNode> nodes_;
  std::vector<Label> labels_;
  std::vector<Label> links_;
  std::uint32_t tree_first_ = 0;
  Position tree_at_;

  std::vector<RawEntry> entries_;
  std::vector<RawFrame> frames_;
  std::vector<EntryRef> refs_;
  std::vector<RawRelation> relations_;
};

// ----------------------------------------------------------------------
// Messages

std::string Parser::Where(const Position& at) const {
  return std::string(source_name_) + ":" + std::to_string(at.line) + ":" +
         std::to_string(lexer_.ColumnOf(at)) + ": ";
}

bool Parser::Fail(const Position& at, const std::string& message) {
  if (error_.empty()) error_ = Where(at) + message;
  return false;
}

std::string Parser::Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::kName:
      return (token.quoted ? "name \"" : "'") + std::string(token.text) +
             (token.quoted ? "\"" : "'");
    case TokenKind::kPunct:
      return "'" + std::string(1, token.punct) + "'";
    case TokenKind::kNewline:
      return "end of line";
    case TokenKind::kEnd:
      return "end of file";
    case TokenKind::kError:
      break;
  }
  return std::string(token.text);
}

// "found X, expected Y", or the lexer's own message for malformed text.
bool Parser::Expected(const Token& found, const char* what) {
  if (found.kind == TokenKind::kError) {
    return Fail(found.position, std::string(found.text));
  }
  return Fail(found.position,
              "found " + Describe(found) + ", expected " + what);
}

// ----------------------------------------------------------------------
// Statements

std::unique_ptr<KnowledgeBase> Parser::Run(std::string* error) {
  const std::string_view text = lexer_.text();
  const std::size_t bad = FindInvalidUtf8(text);
  if (bad < text.size()) {
    Position at;
    for (std::size_t i = 0; i < bad; ++i) {
      if (text[i] == '\n') {
        ++at.line;
        at.line_start = i + 1;
      }
    }
    at.offset = bad;
    char message[96];
    std::snprintf(message, sizeof message,
                  "invalid UTF-8 byte 0x%02X, expected UTF-8 text",
                  static_cast<unsigned char>(text[bad]));
    Fail(at, message);
    *error = error_;
    return nullptr;
  }
  // A rough guess that saves most regrowth on large files.
  nodes_.reserve(text.size() / 12);
  entries_.reserve(text.size() / 48);

  while (true) {
    const Token t = lexer_.Next();
    if (t.kind == TokenKind::kEnd) break;
    if (t.kind == TokenKind::kNewline) continue;
    if (!ParseStatement(t)) {
      *error = error_;
      return nullptr;
    }
  }
  auto kb = std::make_unique<KnowledgeBase>();
  kb->source_name = std::string(source_name_);
  if (!Resolve(kb.get())) {
    *error = error_;
    return nullptr;
  }
  return kb;
}

bool Parser::ParseStatement(const Token& keyword) {
  constexpr const char* kKeywords =
      "a keyword (role, concept, frame, entry, synonyms, antonyms, "
      "converses)";
  if (keyword.kind != TokenKind::kName || keyword.quoted) {
    return Expected(keyword, kKeywords);
  }
  const std::string_view k = keyword.text;
  if (k == "role") return ParseRoles();
  if (k == "concept") return ParseConcept();
  if (k == "frame") return ParseFrame();
  if (k == "entry") return ParseEntry();
  if (k == "synonyms") return ParseRelation(Relation::kSynonyms, keyword);
  if (k == "antonyms") return ParseRelation(Relation::kAntonyms, keyword);
  if (k == "converses") return ParseRelation(Relation::kConverses, keyword);
  return Expected(keyword, kKeywords);
}

bool Parser::ExpectEndOfLine() {
  const Token t = lexer_.Next();
  if (t.kind == TokenKind::kNewline || t.kind == TokenKind::kEnd) return true;
  return Expected(t, "end of line");
}

bool Parser::ExpectPunct(char punct, const char* what) {
  const Token t = lexer_.Next();
  if (t.kind == TokenKind::kPunct && t.punct == punct) return true;
  return Expected(t, what);
}

bool Parser::ExpectName(const char* what, Token* out) {
  *out = lexer_.Next();
  if (out->kind != TokenKind::kName) return Expected(*out, what);
  if (out->text.empty()) return Fail(out->position, "empty name, expected " + std::string(what));
  return true;
}

bool Parser::ParseRoles() {
  Token name;
  if (!ExpectName("a role name", &name)) return false;
  while (true) {
    std::uint32_t symbol;
    if (!Declare(name, Kind::kRole, &symbol)) return false;
    if (lexer_.Peek().kind != TokenKind::kName) break;
    if (!ExpectName("a role name", &name)) return false;
  }
  return ExpectEndOfLine();
}

bool Parser::ParseConcept() {
  Token name;
  std::uint32_t symbol;
  if (!ExpectName("a concept name", &name) ||
      !Declare(name, Kind::kConcept, &symbol)) {
    return false;
  }
  const Token& next = lexer_.Peek();
  if (next.kind == TokenKind::kPunct && next.punct == ':') {
    lexer_.Next();
    Token hypernym;
    std::uint32_t hypernym_symbol;
    if (!ExpectName("the name of the hypernym", &hypernym) ||
        !Use(hypernym, Kind::kConcept, &hypernym_symbol)) {
      return false;
    }
    symbols_[symbol].hypernym = hypernym_symbol;
    symbols_[symbol].hypernym_at = hypernym.position;
  }
  const Token t = lexer_.Next();
  if (t.kind == TokenKind::kNewline || t.kind == TokenKind::kEnd) return true;
  return Expected(t, "':' and a hypernym, or end of line");
}

bool Parser::ParseFrame() {
  Token name;
  RawFrame frame;
  if (!ExpectName("a concept name", &name) ||
      !Use(name, Kind::kConcept, &frame.concept) ||
      !ExpectPunct('=', "'=' and the frame's tree") ||
      !ParseTree(&frame.tree)) {
    return false;
  }
  frame.at = name.position;
  frames_.push_back(frame);
  return ExpectEndOfLine();
}

bool Parser::ParseEntry() {
  Token word, pos;
  RawEntry entry;
  if (!ExpectName("the entry's word", &word) ||
      !ExpectName("a part of speech after the word", &pos) ||
      !ExpectPunct('=', "'=' and the definition") ||
      !ParseTree(&entry.tree)) {
    return false;
  }
  entry.word = word.text;
  entry.pos = pos.text;
  entries_.push_back(entry);
  return ExpectEndOfLine();
}

bool Parser::ParseRelation(Relation relation, const Token& keyword) {
  RawRelation r{relation, static_cast<std::uint32_t>(refs_.size()), 0,
                keyword.position};
  while (lexer_.Peek().kind == TokenKind::kName) {
    Token word;
    if (!ExpectName("an entry", &word)) return false;
    EntryRef ref{word.text, 0, word.position};
    const Token& next = lexer_.Peek();
    if (next.kind == TokenKind::kPunct && next.punct == '@') {
      lexer_.Next();
      const Token number = lexer_.Next();
      std::uint32_t sense = 0;
      bool digits = number.kind == TokenKind::kName && !number.quoted &&
                    !number.text.empty() && number.text.size() <= 6;
      for (char c : number.text) {
        if (!digits) break;
        if (c < '0' || c > '9') digits = false;
        sense = sense * 10 + static_cast<std::uint32_t>(c - '0');
      }
      if (!digits || sense == 0) {
        return Expected(number, "a sense number from 1 after '@'");
      }
      ref.sense = sense;
    }
    refs_.push_back(ref);
    ++r.ref_count;
  }
  const Token& t = lexer_.Peek();
  const bool line_ends =
      t.kind == TokenKind::kNewline || t.kind == TokenKind::kEnd;
  if (relation == Relation::kSynonyms) {
    if (r.ref_count < 2) {
      if (!line_ends) return Expected(t, "an entry (WORD or WORD@N)");
      return Fail(t.position, "found " + Describe(t) + " after " +
                                  Entries(r.ref_count) +
                                  ", expected at least two entries");
    }
  } else if (r.ref_count > 2) {
    return Fail(refs_[r.first_ref + 2].at,
                "found a third entry, expected exactly two entries in " +
                    std::string(keyword.text));
  } else if (r.ref_count < 2) {
    if (!line_ends) return Expected(t, "an entry (WORD or WORD@N)");
    return Fail(t.position, "found " + Describe(t) + " after " +
                                Entries(r.ref_count) +
                                ", expected two entries");
  }
  relations_.push_back(r);
  return ExpectEndOfLine();
}

// ----------------------------------------------------------------------
// Trees

bool Parser::ParseTree(RawTree* tree) {
  tree_first_ = static_cast<std::uint32_t>(nodes_.size());
  labels_.clear();
  links_.clear();
  tree_at_ = lexer_.Peek().position;
  if (!ParseNode(-1)) return false;
  tree->first = tree_first_;
  tree->count = static_cast<std::uint32_t>(nodes_.size()) - tree_first_;
  for (const Label& link : links_) {
    const auto target =
        std::find_if(labels_.begin(), labels_.end(),
                     [&](const Label& l) { return l.name == link.name; });
    if (target == labels_.end()) {
      return Fail(link.at, "undefined label '" + std::string(link.name) +
                               "', expected a label set with '&" +
                               std::string(link.name) + "' in the same tree");
    }
    if (target->node == link.node) {
      return Fail(link.at, "node linked to itself, expected the label of "
                           "another node");
    }
    nodes_[tree_first_ + link.node].link =
        static_cast<unsigned char>(target->node);
  }
  return true;
}

bool Parser::ParseNode(int parent) {
  const bool root = parent < 0;
  Token first;
  if (!ExpectName(root ? "a concept name" : "a role or concept name", &first)) {
    return false;
  }
  RawNode node;
  const Token& next = lexer_.Peek();
  Token concept = first;
  if (next.kind == TokenKind::kPunct && next.punct == ':') {
    if (root) {
      return Fail(first.position,
                  "role '" + std::string(first.text) +
                      "' on the root, expected the main concept (the root "
                      "takes no role)");
    }
    lexer_.Next();
    if (!Use(first, Kind::kRole, &node.role)) return false;
    if (!ExpectName("a concept name after the role", &concept)) return false;
  }
  if (!Use(concept, Kind::kConcept, &node.concept)) return false;
  const std::uint32_t index =
      static_cast<std::uint32_t>(nodes_.size()) - tree_first_;
  if (index >= DEF_MAX_NODES) {
    return Fail(first.position, "definition has more than 64 nodes, expected "
                                "at most 64");
  }
  node.parent = root ? NODE_NONE : static_cast<unsigned char>(parent);
  nodes_.push_back(node);
  const int self = static_cast<int>(index);

  bool labelled = false, linked = false;
  while (true) {
    const Token& t = lexer_.Peek();
    if (t.kind != TokenKind::kPunct || (t.punct != '&' && t.punct != '*')) {
      break;
    }
    const bool is_label = t.punct == '&';
    const Token mark = lexer_.Next();
    if (is_label ? labelled : linked) {
      return Fail(mark.position, is_label
                                     ? "second label on one node, expected "
                                       "at most one '&LABEL'"
                                     : "second link on one node, expected at "
                                       "most one '*LABEL'");
    }
    Token label;
    if (!ExpectName(is_label ? "a label after '&'" : "a label after '*'",
                    &label)) {
      return false;
    }
    if (is_label) {
      for (const Label& l : labels_) {
        if (l.name == label.text) {
          return Fail(label.position,
                      "duplicate label '" + std::string(label.text) +
                          "', expected each label once per tree");
        }
      }
      labels_.push_back({label.text, self, label.position});
      labelled = true;
    } else {
      links_.push_back({label.text, self, label.position});
      linked = true;
    }
  }

  const Token& open = lexer_.Peek();
  if (open.kind == TokenKind::kPunct && open.punct == '(') {
    lexer_.Next();
    while (true) {
      if (!ParseNode(self)) return false;
      const Token t = lexer_.Next();
      if (t.kind == TokenKind::kPunct && t.punct == ',') continue;
      if (t.kind == TokenKind::kPunct && t.punct == ')') break;
      return Expected(t, "',' or ')'");
    }
  }
  return true;
}

// ----------------------------------------------------------------------
// Symbols

std::uint32_t Parser::Intern(std::string_view name) {
  const std::uint32_t next = static_cast<std::uint32_t>(symbols_.size());
  const std::uint32_t id = symbol_ids_.Insert(name, next);
  if (id == next) {
    Symbol s;
    s.name = name;
    symbols_.push_back(s);
  }
  return id;
}

bool Parser::Declare(const Token& name, Kind kind, std::uint32_t* symbol) {
  *symbol = Intern(name.text);
  Symbol& s = symbols_[*symbol];
  if (s.declared != Kind::kNone) {
    return Fail(name.position,
                "duplicate name '" + std::string(name.text) +
                    "', already declared as a " + KindName(s.declared) +
                    " at line " + std::to_string(s.declared_at.line) +
                    "; expected a new name");
  }
  if (s.used_as != Kind::kNone && s.used_as != kind) {
    return Fail(name.position,
                "'" + std::string(name.text) + "' declared as a " +
                    KindName(kind) + " but used as a " + KindName(s.used_as) +
                    " at line " + std::to_string(s.first_use.line) +
                    ", expected a " + KindName(s.used_as));
  }
  if (by_code_.size() >= kMaxNames) {
    return Fail(name.position,
                "too many names, expected at most 65534 concepts and roles "
                "(16-bit codes; 0xFFFE and 0xFFFF are never given)");
  }
  s.declared = kind;
  s.declared_at = name.position;
  s.code = static_cast<std::uint16_t>(by_code_.size());
  by_code_.push_back(*symbol);
  return true;
}

bool Parser::Use(const Token& name, Kind kind, std::uint32_t* symbol) {
  if (name.text.empty()) {
    return Fail(name.position, std::string("empty name, expected a ") +
                                   KindName(kind));
  }
  *symbol = Intern(name.text);
  Symbol& s = symbols_[*symbol];
  if (s.declared != Kind::kNone) {
    if (s.declared != kind) {
      return Fail(name.position,
                  "'" + std::string(name.text) + "' is a " +
                      KindName(s.declared) + " (line " +
                      std::to_string(s.declared_at.line) + "), expected a " +
                      KindName(kind));
    }
    return true;
  }
  if (s.used_as == Kind::kNone) {
    s.used_as = kind;
    s.first_use = name.position;
  } else if (s.used_as != kind) {
    return Fail(name.position,
                "'" + std::string(name.text) + "' is used as a " +
                    KindName(s.used_as) + " at line " +
                    std::to_string(s.first_use.line) + ", expected a " +
                    KindName(s.used_as));
  }
  return true;
}

// ----------------------------------------------------------------------
// Resolution

bool Parser::Resolve(KnowledgeBase* kb) {
  for (const Symbol& s : symbols_) {
    if (s.declared == Kind::kNone) {
      const bool role = s.used_as == Kind::kRole;
      return Fail(s.first_use,
                  std::string("undeclared ") + KindName(s.used_as) + " '" +
                      std::string(s.name) + "', expected a name declared by " +
                      (role ? "a 'role' line" : "a 'concept' line"));
    }
  }
  if (!CheckTaxonomy(kb)) return false;
  BuildNames(kb);

  kb->frames.resize(frames_.size());
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    Name& owner = kb->names[symbols_[frames_[i].concept].code];
    if (owner.frame >= 0) {
      return Fail(frames_[i].at,
                  "second frame for '" +
                      std::string(symbols_[frames_[i].concept].name) +
                      "', expected one frame per concept");
    }
    owner.frame = static_cast<std::int32_t>(i);
    BuildRecord(frames_[i].tree, &kb->frames[i]);
  }
  // Nearest frame at or above each concept; hypernyms may have higher codes,
  // so walk each chain until a resolved concept.
  std::vector<std::uint16_t> chain;
  std::vector<bool> done(kb->names.size(), false);
  for (std::size_t c = 0; c < kb->names.size(); ++c) {
    chain.clear();
    std::uint16_t at = static_cast<std::uint16_t>(c);
    while (at != kUnknownCode && !done[at]) {
      chain.push_back(at);
      if (kb->names[at].frame >= 0) break;
      at = kb->names[at].hypernym;
    }
    std::int32_t inherited = -1;
    if (at != kUnknownCode) {
      inherited = done[at] ? kb->names[at].nearest_frame : kb->names[at].frame;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Name& name = kb->names[*it];
      if (name.frame >= 0) inherited = name.frame;
      name.nearest_frame = name.is_role ? -1 : inherited;
      done[*it] = true;
    }
  }

  // Entries, words and records.
  kb->entries.resize(entries_.size());
  kb->definitions.resize(entries_.size());
  NameMap word_ids;
  word_ids.Reserve(entries_.size());
  std::vector<std::vector<std::uint32_t>> senses;
  std::vector<std::uint32_t> word_first;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const RawEntry& raw = entries_[i];
    const std::uint32_t next_id = static_cast<std::uint32_t>(senses.size());
    const std::uint32_t id = word_ids.Insert(raw.word, next_id);
    if (id == next_id) senses.emplace_back();
    senses[id].push_back(static_cast<std::uint32_t>(i));
    BuildRecord(raw.tree, &kb->definitions[i]);
  }
  // Strings of entries after the names; `text` is complete before any view
  // into it is taken.
  std::size_t text_size = kb->text.size();
  for (const RawEntry& e : entries_) text_size += e.word.size() + e.pos.size();
  kb->text.reserve(text_size);
  std::vector<TextSpan> word_span(senses.size());
  NameMap pos_ids;
  std::vector<TextSpan> pos_span;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const RawEntry& raw = entries_[i];
    const std::uint32_t id = word_ids.Find(raw.word);
    Entry& entry = kb->entries[i];
    if (senses[id].front() == i) {
      word_span[id] = {static_cast<std::uint32_t>(kb->text.size()),
                       static_cast<std::uint32_t>(raw.word.size())};
      kb->text.append(raw.word);
    }
    entry.word = word_span[id];
    const std::uint32_t next_pos = static_cast<std::uint32_t>(pos_span.size());
    const std::uint32_t pos_id = pos_ids.Insert(raw.pos, next_pos);
    if (pos_id == next_pos) {
      pos_span.push_back({static_cast<std::uint32_t>(kb->text.size()),
                          static_cast<std::uint32_t>(raw.pos.size())});
      kb->text.append(raw.pos);
    }
    entry.pos = pos_span[pos_id];
  }
  kb->by_word.Reserve(senses.size());
  for (std::size_t id = 0; id < senses.size(); ++id) {
    const std::vector<std::uint32_t>& list = senses[id];
    for (std::size_t k = 0; k + 1 < list.size(); ++k) {
      kb->entries[list[k]].next_sense = list[k + 1];
    }
    kb->by_word.Insert(kb->View(word_span[id]), list.front());
  }
  kb->words = senses.size();
  return BuildRelations(kb, word_ids, senses);
}

bool Parser::CheckTaxonomy(KnowledgeBase* kb) {
  const std::size_t count = by_code_.size();
  kb->names.resize(count);
  for (std::size_t code = 0; code < count; ++code) {
    const Symbol& s = symbols_[by_code_[code]];
    Name& name = kb->names[code];
    name.is_role = s.declared == Kind::kRole;
    if (s.hypernym != kNoSymbol) {
      name.hypernym = symbols_[s.hypernym].code;
    }
    if (name.is_role) ++kb->roles;
  }
  // Colour walk: 0 unvisited, 1 on the current chain, 2 known to end at a
  // root.
  std::vector<unsigned char> state(count, 0);
  std::vector<std::uint16_t> chain;
  for (std::size_t start = 0; start < count; ++start) {
    chain.clear();
    std::uint16_t at = static_cast<std::uint16_t>(start);
    while (at != kUnknownCode && state[at] == 0) {
      state[at] = 1;
      chain.push_back(at);
      at = kb->names[at].hypernym;
    }
    if (at != kUnknownCode && state[at] == 1) {
      // The cycle starts where the chain first reached `at`.
      const auto begin = std::find(chain.begin(), chain.end(), at);
      const std::uint16_t first = *std::min_element(begin, chain.end());
      std::string cycle = "'" + std::string(symbols_[by_code_[first]].name) + "'";
      std::uint16_t c = first;
      do {
        c = kb->names[c].hypernym;
        cycle += " : '" + std::string(symbols_[by_code_[c]].name) + "'";
      } while (c != first);
      return Fail(symbols_[by_code_[first]].declared_at,
                  "hypernym cycle " + cycle +
                      ", expected every chain of hypernyms to end at a root "
                      "concept");
    }
    for (std::uint16_t c : chain) state[c] = 2;
  }
  return true;
}

void Parser::BuildNames(KnowledgeBase* kb) {
  std::size_t size = 0;
  for (std::uint32_t symbol : by_code_) size += symbols_[symbol].name.size();
  kb->text.reserve(size);
  std::vector<TextSpan> gbk_spans(by_code_.size());
  std::vector<bool> has_gbk(by_code_.size(), false);
  std::string gbk;
  for (std::size_t code = 0; code < by_code_.size(); ++code) {
    const Symbol& s = symbols_[by_code_[code]];
    kb->names[code].utf8 = {static_cast<std::uint32_t>(kb->text.size()),
                            static_cast<std::uint32_t>(s.name.size())};
    kb->text.append(s.name);
    gbk.clear();
    if (Utf8ToGbk(s.name, &gbk)) {
      gbk_spans[code] = {static_cast<std::uint32_t>(kb->gbk_text.size()),
                         static_cast<std::uint32_t>(gbk.size())};
      kb->gbk_text.append(gbk);
      has_gbk[code] = true;
    } else {
      kb->warnings.push_back(Where(s.declared_at) + "warning: " +
                             KindName(s.declared) + " '" +
                             std::string(s.name) +
                             "' cannot be written in GBK, so it cannot be "
                             "looked up by name");
    }
  }
  kb->by_gbk.Reserve(by_code_.size());
  for (std::size_t code = 0; code < by_code_.size(); ++code) {
    if (!has_gbk[code]) continue;
    kb->by_gbk.Insert(std::string_view(kb->gbk_text)
                          .substr(gbk_spans[code].offset, gbk_spans[code].size),
                      static_cast<std::uint32_t>(code));
  }
}

void Parser::BuildRecord(const RawTree& tree, S_DEF* def) const {
  *def = S_DEF{};
  def->NodeNum = static_cast<unsigned char>(tree.count);
  for (std::uint32_t i = 0; i < tree.count; ++i) {
    const RawNode& raw = nodes_[tree.first + i];
    S_DEF_NODE& node = def->Node[i];
    node.Role =
        raw.role == kNoSymbol ? ROLE_NONE : symbols_[raw.role].code;
    node.Sememe = symbols_[raw.concept].code;
    node.Parent = raw.parent;
    node.Link = raw.link;
    node.FirstChild = NODE_NONE;
  }
  Canonicalize(def);
}

bool Parser::ResolveRef(const EntryRef& ref,
                        const std::vector<std::uint32_t>& senses_of_word,
                        const NameMap&, TAVRIN_ULONG* entry) {
  const std::size_t n = senses_of_word.size();
  const std::string word(ref.word);
  if (ref.sense == 0) {
    if (n != 1) {
      return Fail(ref.at, "word '" + word + "' has " + std::to_string(n) +
                              " entries, expected '" + word + "@1' to '" +
                              word + "@" + std::to_string(n) + "'");
    }
    *entry = senses_of_word[0];
    return true;
  }
  if (ref.sense > n) {
    return Fail(ref.at, "word '" + word + "' has " + std::to_string(n) +
                            (n == 1 ? " entry" : " entries") +
                            ", expected a sense number from 1 to " +
                            std::to_string(n));
  }
  *entry = senses_of_word[ref.sense - 1];
  return true;
}

std::string Parser::EntryName(const KnowledgeBase& kb,
                              TAVRIN_ULONG entry) const {
  std::string name(kb.View(kb.entries[entry].word));
  std::size_t sense = 1;
  bool several = false;
  for (TAVRIN_ULONG e = kb.by_word.Find(kb.View(kb.entries[entry].word));
       e != 0xFFFFFFFFu; e = kb.entries[e].next_sense) {
    if (e < entry) ++sense;
    if (e != entry) several = true;
  }
  if (several) name += "@" + std::to_string(sense);
  return name;
}

bool Parser::BuildRelations(
    KnowledgeBase* kb, const NameMap& word_ids,
    const std::vector<std::vector<std::uint32_t>>& senses) {
  // Line of the group or pair each entry already belongs to, per relation.
  std::vector<std::uint32_t> taken[3];
  for (auto& t : taken) t.assign(kb->entries.size(), 0);
  const char* kWhat[3] = {"synonym group", "antonym pair", "converse pair"};
  for (const RawRelation& r : relations_) {
    const int kind = static_cast<int>(r.relation);
    std::vector<TAVRIN_ULONG> members;
    for (std::uint32_t k = 0; k < r.ref_count; ++k) {
      const EntryRef& ref = refs_[r.first_ref + k];
      const std::uint32_t id = word_ids.Find(ref.word);
      if (id == NameMap::kMissing) {
        return Fail(ref.at, "unknown word '" + std::string(ref.word) +
                                "', expected a word declared by an 'entry' "
                                "line");
      }
      TAVRIN_ULONG entry;
      if (!ResolveRef(ref, senses[id], word_ids, &entry)) return false;
      if (std::find(members.begin(), members.end(), entry) != members.end()) {
        return Fail(ref.at, "entry '" + EntryName(*kb, entry) +
                                "' named twice, expected distinct entries");
      }
      if (taken[kind][entry] != 0) {
        return Fail(ref.at, "entry '" + EntryName(*kb, entry) +
                                "' is already in the " + kWhat[kind] +
                                " of line " +
                                std::to_string(taken[kind][entry]) +
                                ", expected each entry in at most one " +
                                kWhat[kind]);
      }
      members.push_back(entry);
    }
    for (TAVRIN_ULONG e : members) taken[kind][e] = r.at.line;
    switch (r.relation) {
      case Relation::kSynonyms:
        kb->synonym_groups.push_back(std::move(members));
        break;
      case Relation::kAntonyms:
        kb->antonyms.push_back({members[0], members[1]});
        kb->antonym_lines.push_back(r.at.line);
        break;
      case Relation::kConverses:
        kb->converses.push_back({members[0], members[1]});
        kb->converse_lines.push_back(r.at.line);
        break;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<KnowledgeBase> ParseKnowledgeBase(std::string_view text,
                                                  std::string_view source_name,
                                                  std::string* error) {
  Parser parser(text, source_name);
  return parser.Run(error);
}

}  // namespace tavrin::kb
