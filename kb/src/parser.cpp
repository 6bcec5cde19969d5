// The pass over the text: statements, trees and symbols, with the messages
// for malformed input. Resolution follows in resolver.cpp.
#include "parser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "knowledge_base.h"
#include "lexer.h"
#include "utf8.h"
#include "utf8_pieces.h"

namespace tavrin::kb {
namespace parsing {

// ----------------------------------------------------------------------
// Messages

std::string Parser::Where(const Position& at) const {
  // Builds a prefix such as "animals:12:5: " (source, line, column), ready for the message to
  // follow.
  return std::string(source_name_) + ":" + std::to_string(at.line) + ":" +
         std::to_string(lexer_.ColumnOf(at)) + ": ";
}

// Keeps the first message and ignores later ones, so a caller further up may report again without
// hiding the original fault. It returns false in every case, which lets a parsing method end with
// `return Fail(...)`.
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
  // The order of the steps matters: the size limit protects the 32-bit offsets, the encoding check
  // comes before any token is read, and resolution starts only when all statements are in and the
  // declared counts and end line agree.
  const std::string_view text = lexer_.text();
  if (text.size() >= 0xFFFFFFFFu) {
    *error = std::string(source_name_) +
             ": file too large, expected less than 4 GiB of text";
    return nullptr;
  }
  // Large texts on several threads; the first bad byte is the same.
  const std::size_t bad = FindInvalidUtf8InPieces(text, std::size_t{4} << 20);
  if (bad < text.size()) {
    Position at;
    // No token has been read yet, so the line is found by counting newlines up to the bad byte.
    // For a bad byte at offset 3 after "a\nb", the line goes up by one, line_start is 2 and the
    // offset is 3.
    for (std::size_t i = 0; i < bad; ++i) {
      if (text[i] == '\n') {
        ++at.line;
        at.line_start = static_cast<std::uint32_t>(i + 1);
      }
    }
    at.offset = static_cast<std::uint32_t>(bad);
    char message[96];
    std::snprintf(message, sizeof message,
                  "invalid UTF-8 byte 0x%02X, expected UTF-8 text",
                  static_cast<unsigned char>(text[bad]));
    Fail(at, message);
    *error = error_;
    return nullptr;
  }
  // A count set beforehand wins over the size of the text. Otherwise 40 MiB on 8 hardware threads
  // gives min(10, 8, 16) = 8 pieces. The outer max covers both a text below 4 MiB and a
  // hardware_concurrency() of 0, which means unknown.
  const std::size_t pieces = pieces_wanted_ != 0 ? pieces_wanted_ : [&] {
    // Below a few MiB a piece would cost about what it saves.
    constexpr std::size_t kPieceBytes = std::size_t{4} << 20;
    const std::size_t threads = std::thread::hardware_concurrency();
    return std::max<std::size_t>(
        1, std::min({text.size() / kPieceBytes, threads, std::size_t{16}}));
  }();
  // kOnePass here means that the statements are still to be read, which the ParseStatements call
  // below does. The remaining outcome goes straight on to the checks with the pieces' results.
  const Pieced pieced =
      pieces > 1 ? ParseInPieces(CutsFor(pieces)) : Pieced::kOnePass;
  if (pieced == Pieced::kJoinFailed) {
    // One pass reads the text, or finds its first fault and names it as
    // always.
    Parser serial(text, source_name_);
    // The second parser starts with none of the state the pieces left in this one, and asking for
    // a single piece keeps its Run from splitting the text again.
    serial.SetPieces(1);
    return serial.Run(error);
  }
  if (pieced == Pieced::kOnePass && !ParseStatements()) {
    *error = error_;
    return nullptr;
  }
  // Before resolution: in a file cut short, what is missing would otherwise
  // surface as some unrelated error, or not at all.
  if (!CheckDeclaredCounts() || !CheckEndLine()) {
    *error = error_;
    return nullptr;
  }
  auto kb = std::make_unique<KnowledgeBase>();
  kb->source_name = std::string(source_name_);
  if (!Resolve(kb.get())) {
    *error = error_;
    return nullptr;
  }
  return kb;
}

// Reads statements until the end of the text and stops at the first fault. Blank lines are skipped
// without being counted, so statements_ grows only for statements that parsed.
bool Parser::ParseStatements() {
  // A rough guess that saves most regrowth on large files.
  const std::size_t size = lexer_.text().size() - begin_;
  // Sized by the text from begin_ on: 4,800 bytes reserve room for 400 nodes and 100 entries. A
  // wrong guess costs only memory or some regrowth.
  nodes_.reserve(size / 12);
  entries_.reserve(size / 48);
  while (true) {
    const Token t = lexer_.Next();
    if (t.kind == TokenKind::kEnd) {
      text_end_at_ = t.position;
      return true;
    }
    if (t.kind == TokenKind::kNewline) continue;
    if (!ParseStatement(t)) return false;
    ++statements_;
  }
}

// Picks the statement's method from its first token. Each parsing method consumes the rest of its
// line, the line end included, so that the next token the caller reads starts a new statement. A
// quoted name is refused even when it spells a keyword.
bool Parser::ParseStatement(const Token& keyword) {
  constexpr const char* kKeywords =
      "a keyword (role, concept, frame, entry, synonyms, antonyms, "
      "converses, uses, counts, separator, form, suffix, sense, glosswords, "
      "link, end)";
  if (keyword.kind != TokenKind::kName || keyword.quoted) {
    return Expected(keyword, kKeywords);
  }
  // Tested before the keyword is compared, so after an end line every further statement goes this
  // way, whatever its keyword.
  if (has_end_line_) return StatementAfterEnd(keyword);
  const std::string_view k = keyword.text;
  if (k == "role") return ParseRoles();
  if (k == "concept") return ParseConcept();
  if (k == "frame") return ParseFrame();
  if (k == "entry") return ParseEntry();
  if (k == "synonyms") return ParseRelation(Relation::kSynonyms, keyword);
  if (k == "antonyms") return ParseRelation(Relation::kAntonyms, keyword);
  if (k == "converses") return ParseRelation(Relation::kConverses, keyword);
  if (k == "uses") return ParseUses(keyword);
  if (k == "counts") return ParseCounts(keyword);
  if (k == "end") return ParseEnd(keyword);
  if (k == "separator") return ParseSeparator(keyword);
  if (k == "form") return ParseForm();
  if (k == "suffix") return ParseSuffix();
  if (k == "sense") return ParseSense();
  if (k == "glosswords") return ParseGlossWords();
  if (k == "link") return ParseLink();
  return Expected(keyword, kKeywords);
}

// Consumes the line end. The end of the text counts as one, so the last line needs no newline.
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

// Consumes one token whether or not it fits, and leaves it in *out. A name token can still have
// empty text, hence the second check: an empty name must not become a symbol.
bool Parser::ExpectName(const char* what, Token* out) {
  *out = lexer_.Next();
  if (out->kind != TokenKind::kName) return Expected(*out, what);
  if (out->text.empty())
    return Fail(out->position, "empty name, expected " + std::string(what));
  return true;
}

bool Parser::ParseRoles() {
  Token name;
  if (!ExpectName("a role name", &name)) return false;
  while (true) {
    // The symbol number is not needed here, since Declare has already recorded the role in the
    // tables.
    std::uint32_t symbol;
    if (!Declare(name, Kind::kRole, &symbol)) return false;
    // Anything but a name ends the list, and ExpectEndOfLine then accepts or reports that token.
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
    // Set through the index, not through a reference taken after Declare: Use may append the
    // hypernym to symbols_ and move its elements. The hypernym itself may be declared further
    // down, as Use accepts names not yet declared.
    symbols_[symbol].hypernym = hypernym_symbol;
  }
  const Token t = lexer_.Next();
  if (t.kind == TokenKind::kNewline || t.kind == TokenKind::kEnd) return true;
  return Expected(t, "':' and a hypernym, or end of line");
}

// The concept is used, not declared, so a frame may stand before the concept's own statement. The
// frame is stored only after its tree has parsed, with the position of the concept's name.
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
      !ExpectName("a part of speech after the word", &pos)) {
    return false;
  }
  // Asked while '=' is still only peeked at, because the offset of that token is what identifies a
  // definition. The kind of token is checked inside, so a missing '=' gives kNoDefinition and is
  // reported by the next line.
  const std::uint32_t definition = DefinitionAfter(lexer_.Peek());
  if (!ExpectPunct('=', "'=' and the definition")) return false;
  entry.word = word.text;
  entry.pos = pos.text;
  if (definition != kNoDefinition) {
    const DefinitionSpan& span = (*definitions_)[definition];
    // A span whose `first` is its own number is the first of its kind and must be parsed here. For
    // any other one, only the number is stored and entry.tree stays as it was constructed.
    if (span.first != definition) {
      // The same bytes as an earlier definition, which the pieces parse
      // before it is needed: the same tokens, the same tree, and every
      // name in it already met; the join takes that tree.
      lexer_.SkipTo(span.line_end());
      entry.definition = definition;
      entries_.push_back(entry);
      return ExpectEndOfLine();
    }
  }
  if (!ParseTree(&entry.tree)) return false;
  if (definition != kNoDefinition) {
    // Shared only by a tree that is the whole rest of its line.
    const Token& next = lexer_.Peek();
    // The newline must sit exactly where the span ends. If other tokens follow the tree, the entry
    // is not marked as shared, and ExpectEndOfLine reports them.
    if (next.kind == TokenKind::kNewline &&
        next.position.offset == (*definitions_)[definition].line_end()) {
      entry.definition = definition;
    }
  }
  entries_.push_back(entry);
  return ExpectEndOfLine();
}

// Finds the number of the definition whose '=' is this token, or kNoDefinition. The cursor
// next_definition_ only moves forward, so calls must come in text order and the spans must be
// sorted by offset; a whole piece then costs one walk over its spans.
std::uint32_t Parser::DefinitionAfter(const Token& equals) {
  if (definitions_ == nullptr || equals.kind != TokenKind::kPunct ||
      equals.punct != '=') {
    return kNoDefinition;
  }
  const DefinitionSpan* spans = definitions_->Of(definitions_piece_);
  const std::size_t count = definitions_->CountOf(definitions_piece_);
  // With spans at 40, 90 and 150 and the cursor at 0, an '=' at 90 skips the first, matches index
  // 1 and leaves the cursor at 2. An '=' at 100 would stop at 150 without a match, and 150 stays
  // available for a later call.
  while (next_definition_ < count &&
         spans[next_definition_].equals < equals.position.offset) {
    ++next_definition_;
  }
  if (next_definition_ == count ||
      spans[next_definition_].equals != equals.position.offset) {
    return kNoDefinition;
  }
  // Adding the piece's base turns an index within the piece into a number valid across all
  // definitions.
  return definitions_->BaseOf(definitions_piece_) +
         static_cast<std::uint32_t>(next_definition_++);
}

// Completes a reference whose word has already been consumed. Without an '@' the sense stays 0,
// which cannot clash with a written sense because those start at 1.
bool Parser::FinishEntryRef(const Token& word, EntryRef* ref) {
  *ref = EntryRef{word.text, 0, word.position};
  const Token& next = lexer_.Peek();
  if (next.kind == TokenKind::kPunct && next.punct == '@') {
    lexer_.Next();
    const Token number = lexer_.Next();
    std::uint32_t sense = 0;
    // At most six digits, so the value cannot exceed 999999 and fits 32 bits. Leading zeros are
    // accepted: "007" gives sense 7, while "0" is refused below.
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
    ref->sense = sense;
  }
  return true;
}

// `uses REF N`: how often the entry is met in use (N from 0 to 10^9).
bool Parser::ParseUses(const Token& keyword) {
  // first_ref is the index the reference will get when it is pushed at the end, so nothing may be
  // added to refs_ in between.
  RawRelation r{Relation::kUses, static_cast<std::uint32_t>(refs_.size()), 1,
                keyword.position};
  if (lexer_.Peek().kind != TokenKind::kName) {
    return Expected(lexer_.Peek(), "an entry (WORD or WORD@N)");
  }
  Token word;
  if (!ExpectName("an entry", &word)) return false;
  EntryRef ref;
  if (!FinishEntryRef(word, &ref)) return false;
  const Token number = lexer_.Next();
  // Ten digits are needed for 1000000000, but ten digits can also reach 9999999999, which is more
  // than 32 bits hold. The sum is therefore kept in 64 bits and narrowed only after the range
  // check.
  bool digits = number.kind == TokenKind::kName && !number.quoted &&
                !number.text.empty() && number.text.size() <= 10;
  std::uint64_t count = 0;
  for (char c : number.text) {
    if (!digits) break;
    if (c < '0' || c > '9') digits = false;
    count = count * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (!digits || count > 1000000000u) {
    return Expected(number, "a count of uses from 0 to 1000000000 after the "
                            "entry");
  }
  r.uses = static_cast<std::uint32_t>(count);
  refs_.push_back(ref);
  relations_.push_back(r);
  return ExpectEndOfLine();
}

// Reads the entries of a synonyms, antonyms or converses line into refs_, where they lie side by
// side. With 5 references already there, a line of three synonyms is stored as first_ref 5 and
// ref_count 3.
bool Parser::ParseRelation(Relation relation, const Token& keyword) {
  RawRelation r{relation, static_cast<std::uint32_t>(refs_.size()), 0,
                keyword.position};
  while (lexer_.Peek().kind == TokenKind::kName) {
    Token word;
    if (!ExpectName("an entry", &word)) return false;
    EntryRef ref;
    if (!FinishEntryRef(word, &ref)) return false;
    refs_.push_back(ref);
    ++r.ref_count;
  }
  const Token& t = lexer_.Peek();
  const bool line_ends =
      t.kind == TokenKind::kNewline || t.kind == TokenKind::kEnd;
  if (relation == Relation::kSynonyms) {
    if (r.ref_count < 2) {
      // With too few entries there are two cases: a stray token is itself the fault, while a line
      // that simply ended is reported with the number of entries found.
      if (!line_ends) return Expected(t, "an entry (WORD or WORD@N)");
      return Fail(t.position, "found " + Describe(t) + " after " +
                                  Entries(r.ref_count) +
                                  ", expected at least two entries");
    }
  } else if (r.ref_count > 2) {
    // The loop above has read every entry on the line, so the message can point at the third one,
    // two places after first_ref.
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
  // The node numbers in labels_ and links_ count from tree_first_, and both lists serve one tree
  // at a time. They must be emptied here, or a link could find a label of the tree before.
  tree_first_ = static_cast<std::uint32_t>(nodes_.size());
  labels_.clear();
  links_.clear();
  tree_at_ = lexer_.Peek().position;
  if (!ParseNode(-1)) return false;
  tree->first = tree_first_;
  tree->count = static_cast<std::uint32_t>(nodes_.size()) - tree_first_;
  // Links are settled only after the whole tree is read, so a link may come before its label. In
  // `a(b *x, c &x)` the nodes are a = 0, b = 1 and c = 2, and the link of node 1 becomes 2.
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
      return Fail(link.at,
                  "node linked to itself, expected the label of "
                  "another node");
    }
    // The cast loses nothing, since ParseNode refuses any node numbered DEF_MAX_NODES or above.
    nodes_[tree_first_ + link.node].link =
        static_cast<unsigned char>(target->node);
  }
  return true;
}

// Reads one node, its marks and then its children by recursion, so a tree's nodes lie together in
// nodes_ with each parent before its children. Every level adds a node before going deeper, so the
// node limit also bounds the depth of the recursion.
bool Parser::ParseNode(int parent) {
  const bool root = parent < 0;
  Token first;
  if (!ExpectName(root ? "a concept name" : "a role or concept name", &first)) {
    return false;
  }
  RawNode node;
  const Token& next = lexer_.Peek();
  Token concept = first;
  // Only a following ':' tells whether the first name was a role or the concept itself, which is
  // why it is not passed to Use until then.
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
    return Fail(first.position,
                "definition has more than 64 nodes, expected "
                "at most 64");
  }
  // Parents are numbers within the tree: `a(b, c(d))` stores NODE_NONE for a, 0 for b and c, and 2
  // for d.
  node.parent = root ? NODE_NONE : static_cast<unsigned char>(parent);
  nodes_.push_back(node);
  // Kept as a number because the children's calls append to nodes_, which may move its elements.
  const int self = static_cast<int>(index);

  // The two marks may come in either order, each at most once, and must stand before the opening
  // parenthesis.
  bool labelled = false, linked = false;
  while (true) {
    const Token& t = lexer_.Peek();
    if (t.kind != TokenKind::kPunct || (t.punct != '&' && t.punct != '*')) {
      break;
    }
    // Read before Next, which may change the token that t refers to.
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
      // Only noted here, since its label may belong to a node not read yet; ParseTree looks it up.
      links_.push_back({label.text, self, label.position});
      linked = true;
    }
  }

  const Token& open = lexer_.Peek();
  if (open.kind == TokenKind::kPunct && open.punct == '(') {
    lexer_.Next();
    while (true) {
      // A node is required after '(' and after each ',', so an empty pair of parentheses and a
      // trailing comma are both errors.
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
  // Hashed once for both the look-up and the insertion. The number returned is the name's index in
  // symbols_, so equal names share one number however often they occur.
  const std::uint32_t hash = HashBytes(name.data(), name.size());
  const std::uint32_t found = symbol_ids_.FindHashed(name, hash);
  if (found != NameMap::kMissing) return found;
  // The table's keys are copies kept together rather than views spread over
  // the whole text, so that the comparisons of a look-up stay in the caches.
  const std::string_view kept = KeepName(name);
  // Taken before the push below; the number stored in the table and the symbol's place in symbols_
  // must stay equal.
  const std::uint32_t next = static_cast<std::uint32_t>(symbols_.size());
  symbol_ids_.InsertHashed(kept, hash, next);
  Symbol s;
  s.name = kept;
  symbols_.push_back(s);
  return next;
}

// Copies a name into the current chunk and returns a view of the copy. Chunks are never resized,
// and growth of name_chunks_ moves only the pointers, so earlier views stay valid.
std::string_view Parser::KeepName(std::string_view name) {
  constexpr std::size_t kChunk = 1 << 16;
  // What is left of the old chunk is given up. With 100 bytes left, a name of 120 opens a chunk of
  // 65536 and leaves 65416; a name longer than a chunk gets one of exactly its own size.
  if (name.size() > name_room_) {
    const std::size_t size = name.size() > kChunk ? name.size() : kChunk;
    name_chunks_.push_back(std::make_unique<char[]>(size));
    name_at_ = name_chunks_.back().get();
    name_room_ = size;
  }
  std::memcpy(name_at_, name.data(), name.size());
  const std::string_view kept(name_at_, name.size());
  name_at_ += name.size();
  name_room_ -= name.size();
  return kept;
}

// Gives a name its kind and its code, once. Earlier uses are allowed if they agree on the kind,
// and Use makes the same comparison for later ones, so a conflict is found whichever comes first.
bool Parser::Declare(const Token& name, Kind kind, std::uint32_t* symbol) {
  *symbol = Intern(name.text);
  // Taken after Intern, which may grow symbols_ and would leave an older reference dangling.
  Symbol& s = symbols_[*symbol];
  if (s.declared != Kind::kNone) {
    return Fail(name.position, "duplicate name '" + std::string(name.text) +
                                   "', already declared as a " +
                                   KindName(s.declared) + " at line " +
                                   std::to_string(s.declared_at.line) +
                                   "; expected a new name");
  }
  if (s.used_as != Kind::kNone && s.used_as != kind) {
    return Fail(name.position,
                "'" + std::string(name.text) + "' declared as a " +
                    KindName(kind) + " but used as a " + KindName(s.used_as) +
                    " at line " + std::to_string(s.first_use.line) +
                    ", expected a " + KindName(s.used_as));
  }
  // Checked before the code is given, so that the cast to 16 bits below cannot cut it short.
  if (by_code_.size() >= kMaxNames) {
    return Fail(name.position,
                "too many names, expected at most 65534 concepts and roles "
                "(16-bit codes; 0xFFFE and 0xFFFF are never given)");
  }
  s.declared = kind;
  s.declared_at = name.position;
  // Roles and concepts share one sequence of codes in order of declaration. With 10 names
  // declared, the next gets code 10, and by_code_[10] leads back to its symbol.
  s.code = static_cast<std::uint16_t>(by_code_.size());
  by_code_.push_back(*symbol);
  return true;
}

// Checks a mention of a name against its declaration or, when there is none yet, against its first
// use. A name still undeclared is no error at this point.
bool Parser::Use(const Token& name, Kind kind, std::uint32_t* symbol) {
  if (name.text.empty()) {
    return Fail(name.position,
                std::string("empty name, expected a ") + KindName(kind));
  }
  *symbol = Intern(name.text);
  Symbol& s = symbols_[*symbol];
  if (s.declared != Kind::kNone) {
    if (s.declared != kind) {
      return Fail(name.position, "'" + std::string(name.text) + "' is a " +
                                     KindName(s.declared) + " (line " +
                                     std::to_string(s.declared_at.line) +
                                     "), expected a " + KindName(kind));
    }
    return true;
  }
  // Only the first use is recorded; its position is what later messages about a conflicting kind
  // refer to.
  if (s.used_as == Kind::kNone) {
    s.used_as = kind;
    s.first_use = name.position;
  } else if (s.used_as != kind) {
    return Fail(name.position, "'" + std::string(name.text) +
                                   "' is used as a " + KindName(s.used_as) +
                                   " at line " +
                                   std::to_string(s.first_use.line) +
                                   ", expected a " + KindName(s.used_as));
  }
  return true;
}

}  // namespace parsing

// Returns null on failure with the message in *error; on success *error is not written.
std::unique_ptr<KnowledgeBase> ParseKnowledgeBase(std::string_view text,
                                                  std::string_view source_name,
                                                  std::string* error) {
  parsing::Parser parser(text, source_name);
  return parser.Run(error);
}

std::unique_ptr<KnowledgeBase> ParseKnowledgeBase(std::string&& text,
                                                  std::string_view source_name,
                                                  std::string* error) {
  parsing::Parser parser(std::move(text), source_name);
  return parser.Run(error);
}

}  // namespace tavrin::kb
