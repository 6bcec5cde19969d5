// The knowledge-base parser: one pass over the text (parser.cpp) that
// records declarations and trees by symbol, then a resolution step
// (resolver.cpp) that assigns codes, checks the taxonomy and builds the
// canonical records. Names may be used before they are declared; what stays
// undeclared is reported at its first use. A large text is parsed in pieces
// on several threads and joined into what one pass would have read
// (piece_parse.cpp).
#ifndef TAVRIN_KB_SRC_PARSER_H_
#define TAVRIN_KB_SRC_PARSER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge_base.h"
#include "lexer.h"
#include "name_map.h"
#include "same_definitions.h"

namespace tavrin::kb::parsing {

// Codes 0xFFFE (unknown) and 0xFFFF (no role, path end) are never given.
constexpr std::size_t kMaxNames = 0xFFFE;
constexpr std::uint32_t kNoSymbol = 0xFFFFFFFFu;

enum class Kind : unsigned char { kNone, kConcept, kRole };

inline std::string Entries(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

inline const char* KindName(Kind kind) {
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

constexpr std::uint32_t kNoDefinition = 0xFFFFFFFFu;

struct RawEntry {
  std::string_view word;
  std::string_view pos;
  RawTree tree;
  // While pieces are parsed: the index of the entry's definition among the
  // text's SameDefinitions, when its tree was parsed and ends at the line's
  // end or when it repeats an earlier one and was not parsed at all;
  // kNoDefinition otherwise.
  std::uint32_t definition = kNoDefinition;
  // Once joined: the earlier entry whose tree this one shares because its
  // definition is spelt alike, or kNoDefinition.
  std::uint32_t same_as = kNoDefinition;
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

enum class Relation { kSynonyms, kAntonyms, kConverses, kUses };

struct RawRelation {
  Relation relation;
  std::uint32_t first_ref;
  std::uint32_t ref_count;
  Position at;
  std::uint32_t uses = 0;  // kUses: the count of the line
};

// The sections a counts line can declare, in the order a file holds them.
enum class Section {
  kRoles,
  kConcepts,
  kFrames,
  kEntries,
  kSynonyms,
  kAntonyms,
  kConverses,
  kForms,
  kSuffixes
};

// `form POS INFLECTED = BASE...`: an irregular form and its base forms.
struct RawForm {
  std::string_view pos;
  std::string_view inflected;
  std::vector<std::string_view> bases;
  Position pos_at;
  Position at;  // of the inflected form
};

// `suffix POS SUFFIX = [REPLACEMENT]`: a word ending in SUFFIX may be an
// inflection of the word that ends in REPLACEMENT instead.
struct RawSuffix {
  std::string_view pos;
  std::string_view suffix;
  std::string_view replacement;
  Position pos_at;
  Position at;  // of the suffix
};

// `sense REF NAME ["GLOSS" ["EXAMPLE"...]]`: the name, gloss and examples
// of REF's synonym group (or of REF alone).
struct RawSense {
  EntryRef ref;
  std::string_view name;
  Position name_at;
  std::string_view gloss;
  std::uint32_t first_example = 0;  // into Parser::sense_texts_
  std::uint32_t example_count = 0;
};

// `glosswords NAME WORD...`: the content words of a sense's gloss.
struct RawGlossWords {
  std::string_view sense;
  Position sense_at;
  std::uint32_t first_word = 0;  // into Parser::sense_words_
  std::uint32_t word_count = 0;
};

// `link KIND NAME NAME`: a typed link from one sense to another.
struct RawLink {
  std::string_view kind;
  std::string_view from;
  std::string_view to;
  Position kind_at;
  Position from_at;
  Position to_at;
};

struct DeclaredCount {
  Section section;
  std::uint64_t count;
  Position at;  // of the section's name in the counts line
};

class Parser {
 public:
  Parser(std::string_view text, std::string_view source_name)
      : lexer_(text), source_name_(source_name) {}
  // Takes the text over, so that it can go as soon as resolution no longer
  // needs it (before the records are written out, the peak of a load).
  Parser(std::string&& text, std::string_view source_name)
      : owned_text_(std::move(text)),
        lexer_(owned_text_),
        source_name_(source_name) {}

  std::unique_ptr<KnowledgeBase> Run(std::string* error);

  // How many pieces Run parses the text in: 0 (the default) as many as the
  // text's size and the machine's threads make worth it, 1 one pass on the
  // calling thread. Pieces start at lines that begin with a keyword (a
  // lower-case letter), or, with `at_any_line`, at any line (for tests:
  // every kind of cut).
  void SetPieces(std::size_t pieces, bool at_any_line = false) {
    pieces_wanted_ = pieces;
    cut_at_any_line_ = at_any_line;
  }
  // How many pieces Run parsed and joined; 0 when it read in one pass.
  std::size_t PiecesJoined() const { return pieces_joined_; }
  // How many entries of those pieces took the tree of an earlier entry
  // whose definition is spelt alike instead of parsing their own.
  std::size_t TreesShared() const { return trees_shared_; }

 private:
  // A piece: the lines of `text` from offset `begin`, which starts line
  // `line`, to the end of `text`.
  Parser(std::string_view text, std::size_t begin, std::uint32_t line,
         std::string_view source_name)
      : lexer_(text, begin, line),
        source_name_(source_name),
        begin_(begin) {}

  // The statements from the lexer's place to the end of its text.
  bool ParseStatements();

  // --- pieces (piece_parse.cpp) ----------------------------------------
  enum class Pieced {
    // Parsed in pieces and joined: what one pass would have read.
    kJoined,
    // To be parsed in one pass: some piece did not parse on its own (a
    // tree cut in two, say, or a fault that one pass will name); this
    // parser is unchanged.
    kOnePass,
    // The pieces contradict each other (a name declared in two of them,
    // say: the file is wrong), or a repeated definition finds no first
    // tree to share; this parser holds part of the join.
    kJoinFailed,
  };
  std::vector<std::size_t> CutsFor(std::size_t pieces) const;
  void ReserveFor(std::size_t bytes, std::size_t lines);
  Pieced ParseInPieces(const std::vector<std::size_t>& cuts);
  bool Absorb(Parser* piece, std::vector<std::uint32_t>* entry_of_definition);
  // The index among definitions_ of the definition after `equals` (the
  // entry's '=' token), or kNoDefinition.
  std::uint32_t DefinitionAfter(const Token& equals);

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
  // The rest of a reference whose word is `word`: an optional '@N'.
  bool FinishEntryRef(const Token& word, EntryRef* ref);
  bool ParseUses(const Token& keyword);
  bool ParseCounts(const Token& keyword);  // counts_line.cpp
  bool ParseEnd(const Token& keyword);     // end_line.cpp
  // morphology_lines.cpp
  bool ParseSeparator(const Token& keyword);
  bool ParseForm();
  bool ParseSuffix();
  bool ResolveMorphology(KnowledgeBase* kb);
  // sense_lines.cpp
  bool ParseSense();
  bool ParseGlossWords();
  bool ParseLink();
  bool ResolveSenses(KnowledgeBase* kb);
  void AbsorbSenses(Parser* piece);
  void ReleaseSenses();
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
  std::string_view KeepName(std::string_view name);
  bool Declare(const Token& name, Kind kind, std::uint32_t* symbol);
  bool Use(const Token& name, Kind kind, std::uint32_t* symbol);

  // --- counts line (counts_line.cpp) -----------------------------------
  std::uint64_t CountOf(Section section) const;
  bool CheckDeclaredCounts();
  // --- end line (end_line.cpp) -----------------------------------------
  bool StatementAfterEnd(const Token& keyword);
  bool CheckEndLine();

  // --- resolution ------------------------------------------------------
  bool Resolve(KnowledgeBase* kb);
  bool CheckTaxonomy(KnowledgeBase* kb);
  void BuildNames(KnowledgeBase* kb);
  void BuildRecord(const RawTree& tree, S_DEF* def) const;
  bool ResolveRef(const KnowledgeBase& kb, const EntryRef& ref,
                  TAVRIN_ULONG* entry);
  // The entry `ref` names, or kNoEntry where ResolveRef fails; only reads,
  // so that many references are looked up on several threads at once.
  static constexpr TAVRIN_ULONG kNoEntry = 0xFFFFFFFFu;
  static TAVRIN_ULONG EntryOf(const KnowledgeBase& kb, const EntryRef& ref);
  // EntryOf of `count` references from `first`, on several threads.
  static std::vector<TAVRIN_ULONG> EntriesOf(const KnowledgeBase& kb,
                                             const EntryRef* first,
                                             std::size_t count);
  bool BuildRelations(KnowledgeBase* kb);
  std::string EntryName(const KnowledgeBase& kb, TAVRIN_ULONG entry) const;
  // Frees the text (when owned) and what was parsed from it; nothing may
  // fail, or look at either, afterwards.
  void ReleaseParsed();

  std::string owned_text_;  // before lexer_, which views it
  Lexer lexer_;
  std::string_view source_name_;
  std::string error_;

  NameMap symbol_ids_;
  std::vector<Symbol> symbols_;
  // The symbols' names, copied together.
  std::vector<std::unique_ptr<char[]>> name_chunks_;
  char* name_at_ = nullptr;
  std::size_t name_room_ = 0;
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

  std::vector<RawForm> forms_;
  std::vector<RawSuffix> suffixes_;
  std::vector<RawSense> senses_;
  std::vector<std::string_view> sense_texts_;  // examples
  std::vector<RawGlossWords> gloss_word_lines_;
  std::vector<EntryRef> sense_words_;
  std::vector<RawLink> links_between_senses_;

  bool has_separator_ = false;
  std::string_view separator_;
  Position separator_at_;

  std::size_t statements_ = 0;  // read so far, the counts line included
  std::vector<DeclaredCount> declared_counts_;
  bool has_end_line_ = false;
  Position end_line_at_;
  Position text_end_at_;  // where the text (this parser's part) ends

  // A piece's definitions: those of the whole text and which piece this
  // is; null when the parser reads alone.
  const SameDefinitions* definitions_ = nullptr;
  std::size_t definitions_piece_ = 0;
  std::size_t next_definition_ = 0;  // within the piece's

  std::size_t begin_ = 0;  // where this parser's statements start
  std::size_t pieces_wanted_ = 0;
  bool cut_at_any_line_ = false;
  std::size_t pieces_joined_ = 0;
  std::size_t trees_shared_ = 0;
  // The pieces joined into this parser, kept while what was parsed lives:
  // their lexers hold the unescaped quoted names that it views.
  std::vector<std::unique_ptr<Parser>> pieces_;
};

}  // namespace tavrin::kb::parsing

#endif  // TAVRIN_KB_SRC_PARSER_H_
