// wordnet_database.h - reads the database files of a lexical database in the
// WordNet 3.0 format (data.* and index.* of the four parts of speech) into
// plain structures, checking them as it goes.
//
// The reader follows the format the database package documents: one synset
// (or one lemma) per line, fields separated by single spaces, leading licence
// lines that begin with two spaces. It keeps only what the importer maps: the
// verb sentence frames are checked for shape and dropped; the glosses are
// kept as text. The optional exception lists (noun.exc, ...) give the base
// forms of irregular inflections.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_WORDNET_DATABASE_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_WORDNET_DATABASE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"
#include "text_file.h"

namespace tavrin::tools::wordnet {

// Parts of speech in the order their files are read and their entries
// written.
enum class Pos : std::uint8_t { kNoun = 0, kVerb = 1, kAdj = 2, kAdv = 3 };
constexpr std::size_t kPosCount = 4;

// "noun", "verb", "adj", "adv": the file suffix.
std::string_view PosFileSuffix(Pos pos);

// A pointer from a synset to another synset. Word numbers are 1-based
// positions in the source and target synsets; both 0 for a relation between
// the synsets as wholes.
struct Pointer {
  std::string symbol;  // as written: "@", "~", "#p", "!", ...
  std::uint32_t target_offset = 0;
  Pos target_pos = Pos::kNoun;
  std::uint8_t source_word = 0;
  std::uint8_t target_word = 0;
};

struct Synset {
  Pos pos = Pos::kNoun;
  bool satellite = false;  // an adjective satellite (ss_type 's')
  std::uint32_t offset = 0;
  int lex_file = 0;
  // Words as written, with an adjective's syntactic marker ("(p)") removed.
  std::vector<std::string> words;
  std::vector<Pointer> pointers;
  // The text after '|': a definition, often followed by quoted examples.
  std::string gloss;
  std::size_t line = 0;  // line in the data file, for messages
};

// One line of an exception list holds an inflected form and one or more
// base forms; each base form gives one of these.
struct ExceptionForm {
  std::string inflected;
  std::string base;
};

// One line of an index file: a lower-case lemma and its synsets in sense
// order (sense 1 first).
struct IndexLine {
  std::string lemma;
  std::vector<std::uint32_t> offsets;
  // The first tagged_senses senses were met in the concordance texts the
  // sense order comes from: the senses in common use.
  std::uint32_t tagged_senses = 0;
  std::size_t line = 0;
};

// One line of the sense count list (cntlist.rev): how often a sense of a
// lemma was tagged in the concordance texts.
struct SenseCount {
  std::string lemma;  // lower case, as the index writes it
  Pos pos = Pos::kNoun;  // satellites ('5') are adjectives
  std::uint32_t sense = 0;  // sense number, from 1
  std::uint32_t count = 0;
};

struct Database {
  // File names as opened, for messages: data_files[pos], index_files[pos].
  std::array<std::string, kPosCount> data_files;
  std::array<std::string, kPosCount> index_files;
  // Synsets of each part of speech in file order (ascending offsets).
  std::array<std::vector<Synset>, kPosCount> synsets;
  std::array<std::vector<IndexLine>, kPosCount> index;
  // The licence lines at the head of data.noun, without their line numbers;
  // the licence asks that they go with every copy of the database.
  std::vector<std::string> licence;
  // Irregular inflections of each part of speech (empty where the database
  // has no exception list).
  std::array<std::vector<ExceptionForm>, kPosCount> exceptions;
  // The tag counts of the senses met in the concordance texts (empty where
  // the database has no cntlist.rev).
  std::vector<SenseCount> sense_counts;
};

// The licence lines at the head of a data or index file.
std::vector<std::string> LicenceLines(std::string_view text);

// Parses the text of data.<pos>. `file_name` stands for the file in messages.
// Every synset_offset must equal the byte offset of its line.
Status ParseDataFile(std::string_view text, Pos pos, std::string_view file_name,
                     std::vector<Synset>* synsets);

// Parses the text of index.<pos>.
Status ParseIndexFile(std::string_view text, Pos pos,
                      std::string_view file_name,
                      std::vector<IndexLine>* lines);

// Parses the text of an exception list such as noun.exc.
Status ParseExceptionFile(std::string_view text, std::string_view file_name,
                          std::vector<ExceptionForm>* forms);

// The two files that give sense counts: cntlist.rev (per line a sense key
// (lemma%ss_type:lex_filenum:lex_id:head_word:head_id), a sense number and
// a tag count) and index.sense (a sense key, a synset offset, a sense
// number and a tag count, for every sense; those counted 0 are left out).
enum class SenseCountLayout { kCountList, kIndexSense };
Status ParseSenseCountFile(
    std::string_view text, std::string_view file_name,
    std::vector<SenseCount>* counts,
    SenseCountLayout layout = SenseCountLayout::kCountList);

// Reads and parses the eight files under `dir`, then checks that they agree:
// every pointer names an existing synset and word, every index offset an
// existing synset holding the lemma, and every word of a synset has its
// index line.
Status ReadDatabase(const std::string& dir, Database* db);

// The files of `dir` that ReadDatabase reads (the exception lists and the
// sense counts whether they exist or not).
std::vector<std::string> DatabaseFiles(const std::string& dir);

// Checks the agreement described above on already parsed files.
Status CrossCheck(const Database& db);

// The form of a synset word used as an entry and looked up in the index:
// lower case.
std::string NormalizedLemma(std::string_view word);

// Position of the synset with `offset` in db.synsets[pos], or -1.
std::ptrdiff_t FindSynset(const Database& db, Pos pos, std::uint32_t offset);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_WORDNET_DATABASE_H_
