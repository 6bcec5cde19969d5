// Parsing a large text in pieces, one thread each, then joining the pieces
// in file order into what one pass over the whole text would have read: the
// same symbols in the same order of first appearance, the same codes in the
// same order of declaration, the same trees, entries and relations. A piece
// is a run of whole lines; its positions are those of the file.
//
// Only a sound file is joined. A piece that does not parse on its own (a
// tree that runs across a cut, or any fault) sends the whole text to one
// pass, which reads it, or names its first fault, as it always does; so does
// a join that finds the pieces contradicting each other (a name declared in
// two pieces, or used as a role in one and declared a concept in another),
// which one pass reports where it first meets it.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "parallel_chunks.h"
#include "parser.h"
#include "same_definitions.h"

namespace tavrin::kb::parsing {

std::vector<std::size_t> Parser::CutsFor(std::size_t pieces) const {
  const std::string_view text = lexer_.text();
  std::vector<std::size_t> cuts{0};
  for (std::size_t i = 1; i < pieces; ++i) {
    std::size_t at = text.size() / pieces * i;
    if (at <= cuts.back()) continue;
    // The next line start at or after `at`: of a line that starts with a
    // keyword (a lower-case letter), where a cut is nearly always between
    // statements. Every section may be cut, not only the entries: a file
    // that ends in long runs of sense, gloss-word and link lines would
    // otherwise leave them all to its last piece.
    std::size_t found = text.find('\n', at - 1);
    while (!cut_at_any_line_ && found != std::string_view::npos &&
           found + 1 < text.size() &&
           (text[found + 1] < 'a' || text[found + 1] > 'z')) {
      found = text.find('\n', found + 1);
    }
    if (found == std::string_view::npos) break;
    at = found + 1;
    if (at >= text.size()) break;
    if (at > cuts.back()) cuts.push_back(at);
  }
  cuts.push_back(text.size());
  return cuts;
}

// Taken by the thread that joins the pieces, before they are parsed: what
// the parsing threads themselves allocate lands in their malloc arenas,
// where it stays resident for the life of the process once it is freed.
// Ample for a file like the WordNet import; what grows past it is
// allocated by the piece's thread.
void Parser::ReserveFor(std::size_t bytes, std::size_t lines) {
  nodes_.reserve(bytes / 12);
  entries_.reserve(bytes / 48);
  const std::size_t names = std::min<std::size_t>(bytes / 16, kMaxNames + 1);
  symbols_.reserve(names);
  symbol_ids_.Reserve(names);
  relations_.reserve(lines);
  refs_.reserve(lines * 3);
  // The first chunk of the names' copies; `new char[]` leaves the pages
  // untouched until they are written.
  const std::size_t room = std::max<std::size_t>(bytes / 8, 1 << 16);
  name_chunks_.push_back(std::unique_ptr<char[]>(new char[room]));
  name_at_ = name_chunks_.back().get();
  name_room_ = room;
}

Parser::Pieced Parser::ParseInPieces(const std::vector<std::size_t>& cuts) {
  const std::string_view text = lexer_.text();
  const std::size_t count = cuts.size() - 1;
  if (count < 2) return Pieced::kOnePass;
  std::vector<std::unique_ptr<Parser>> pieces;
  pieces.reserve(count);
  // Each piece's lines counted on several threads: a piece starts at the
  // line after all those of the pieces before it.
  std::vector<std::size_t> piece_lines(count);
  ForEachChunk(count, MinChunkFor(count, text.size()),
               [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      piece_lines[p] = static_cast<std::size_t>(std::count(
          text.begin() + cuts[p], text.begin() + cuts[p + 1], '\n'));
    }
  });
  std::uint32_t line = 1;
  for (std::size_t p = 0; p < count; ++p) {
    pieces.push_back(std::unique_ptr<Parser>(
        new Parser(text.substr(0, cuts[p + 1]), cuts[p], line, source_name_)));
    line += static_cast<std::uint32_t>(piece_lines[p]);
  }

  // Definitions spelt like an earlier one are taken from it rather than
  // parsed again, in whichever piece it stands.
  SameDefinitions definitions;
  definitions.Find(text, cuts);
  for (std::size_t p = 0; p < count; ++p) {
    pieces[p]->ReserveFor(cuts[p + 1] - cuts[p], piece_lines[p]);
    pieces[p]->definitions_ = &definitions;
    pieces[p]->definitions_piece_ = p;
  }
  // One flag per piece rather than a shared vector<bool>, whose bits share
  // bytes between threads.
  std::unique_ptr<bool[]> parsed(new bool[count]());
  const auto parse = [&](std::size_t p) {
    try {
      parsed[p] = pieces[p]->ParseStatements();
    } catch (const std::exception&) {
      // Out of memory, say: one pass will meet it where it can be reported.
      parsed[p] = false;
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count - 1);
  bool all_started = true;
  for (std::size_t p = 1; p < count && all_started; ++p) {
    try {
      threads.emplace_back(parse, p);
    } catch (const std::exception&) {
      all_started = false;
    }
  }
  parse(0);
  for (std::thread& t : threads) t.join();
  if (!all_started) return Pieced::kOnePass;
  for (std::size_t p = 0; p < count; ++p) {
    if (!parsed[p]) return Pieced::kOnePass;
  }

  // Every table of the join at its final size, so that none is copied
  // over as it grows.
  std::size_t nodes = 0, entries = 0, frames = 0, refs = 0, relations = 0;
  std::size_t senses = 0, texts = 0, lines = 0, words = 0, links = 0;
  for (const auto& piece : pieces) {
    nodes += piece->nodes_.size();
    entries += piece->entries_.size();
    frames += piece->frames_.size();
    refs += piece->refs_.size();
    relations += piece->relations_.size();
    senses += piece->senses_.size();
    texts += piece->sense_texts_.size();
    lines += piece->gloss_word_lines_.size();
    words += piece->sense_words_.size();
    links += piece->links_between_senses_.size();
  }
  nodes_.reserve(nodes);
  entries_.reserve(entries);
  frames_.reserve(frames);
  refs_.reserve(refs);
  relations_.reserve(relations);
  senses_.reserve(senses);
  sense_texts_.reserve(texts);
  gloss_word_lines_.reserve(lines);
  sense_words_.reserve(words);
  links_between_senses_.reserve(links);
  // The entry that parsed each definition, once joined.
  std::vector<std::uint32_t> entry_of_definition(definitions.size(),
                                                 kNoDefinition);
  for (auto& piece : pieces) {
    if (!Absorb(piece.get(), &entry_of_definition)) {
      return Pieced::kJoinFailed;
    }
    pieces_.push_back(std::move(piece));
  }
  pieces_joined_ = count;
  return Pieced::kJoined;
}

bool Parser::Absorb(Parser* piece,
                    std::vector<std::uint32_t>* entry_of_definition) {
  // A counts line stands before every other statement of the file, once.
  if (!piece->declared_counts_.empty()) {
    if (statements_ > 0 || !declared_counts_.empty()) return false;
    declared_counts_ = std::move(piece->declared_counts_);
  }
  // The end line closes the file: nothing may follow it, and the last
  // piece's end is the text's.
  if (has_end_line_ && piece->statements_ > 0) return false;
  if (piece->has_end_line_) {
    has_end_line_ = true;
    end_line_at_ = piece->end_line_at_;
  }
  text_end_at_ = piece->text_end_at_;
  if (piece->has_separator_) {
    if (has_separator_) return false;
    has_separator_ = true;
    separator_ = piece->separator_;
    separator_at_ = piece->separator_at_;
  }

  // The piece's symbols, in its order of first appearance, which follows
  // every symbol of the pieces before it.
  std::vector<std::uint32_t> global(piece->symbols_.size());
  for (std::size_t l = 0; l < global.size(); ++l) {
    global[l] = Intern(piece->symbols_[l].name);
  }
  for (std::size_t l = 0; l < global.size(); ++l) {
    const Symbol& local = piece->symbols_[l];
    Symbol& s = symbols_[global[l]];
    // Within the piece every use of a name has one kind, and its
    // declaration, if any, that kind too: the piece parsed.
    if (local.declared != Kind::kNone) {
      if (s.declared != Kind::kNone) return false;
      if (s.used_as != Kind::kNone && s.used_as != local.declared) {
        return false;
      }
      s.declared = local.declared;
      s.declared_at = local.declared_at;
      if (local.hypernym != kNoSymbol) s.hypernym = global[local.hypernym];
    } else if (s.declared != Kind::kNone) {
      if (s.declared != local.used_as) return false;
      continue;
    } else if (s.used_as != Kind::kNone) {
      if (s.used_as != local.used_as) return false;
      continue;
    }
    if (s.used_as == Kind::kNone && local.used_as != Kind::kNone) {
      s.used_as = local.used_as;
      s.first_use = local.first_use;
    }
  }
  // Codes in order of declaration.
  for (std::uint32_t local : piece->by_code_) {
    if (by_code_.size() >= kMaxNames) return false;
    symbols_[global[local]].code = static_cast<std::uint16_t>(by_code_.size());
    by_code_.push_back(global[local]);
  }

  const std::uint32_t node_base = static_cast<std::uint32_t>(nodes_.size());
  for (RawNode node : piece->nodes_) {
    if (node.role != kNoSymbol) node.role = global[node.role];
    node.concept = global[node.concept];
    nodes_.push_back(node);
  }
  for (RawEntry entry : piece->entries_) {
    entry.tree.first += node_base;
    if (entry.definition != kNoDefinition) {
      const std::uint32_t first =
          (*piece->definitions_)[entry.definition].first;
      if (first == entry.definition) {
        (*entry_of_definition)[first] =
            static_cast<std::uint32_t>(entries_.size());
      } else {
        // A repeat whose first tree was not taken (it did not end its
        // line, say): one pass reads the text.
        const std::uint32_t original = (*entry_of_definition)[first];
        if (original == kNoDefinition) return false;
        entry.tree = entries_[original].tree;
        entry.same_as = original;
        ++trees_shared_;
      }
    }
    entries_.push_back(entry);
  }
  for (RawFrame frame : piece->frames_) {
    frame.concept = global[frame.concept];
    frame.tree.first += node_base;
    frames_.push_back(frame);
  }
  const std::uint32_t ref_base = static_cast<std::uint32_t>(refs_.size());
  refs_.insert(refs_.end(), piece->refs_.begin(), piece->refs_.end());
  for (RawRelation relation : piece->relations_) {
    relation.first_ref += ref_base;
    relations_.push_back(relation);
  }
  for (RawForm& form : piece->forms_) forms_.push_back(std::move(form));
  suffixes_.insert(suffixes_.end(), piece->suffixes_.begin(),
                   piece->suffixes_.end());
  AbsorbSenses(piece);
  statements_ += piece->statements_;

  // What the piece parsed is copied; what its lexer unescaped stays.
  piece->ReleaseParsed();
  piece->definitions_ = nullptr;
  return true;
}

}  // namespace tavrin::kb::parsing
