// knowledge_base.h - one successful load of the process-wide knowledge base.
//
// The knowledge-base library holds one knowledge base per process; loading
// replaces it as a whole and must not overlap any other call on it. Here a
// load takes a process-wide lock exclusively and every use of the knowledge
// base takes it shared, so a load waits for the calls running on the old
// knowledge base, and they never see a half-replaced one. Each load gets a
// new generation number: a KnowledgeBase (and every Scorer over it) whose
// generation is no longer the current one has been replaced, and every use
// of it fails with KnowledgeBaseError instead of reading the other file's
// entries.
//
// Lock order: the Python GIL is released before the lock is taken, and the
// lock is released before the GIL is taken back, so neither waits on the
// other.
#ifndef TAVRIN_PYTHON_KNOWLEDGE_BASE_H_
#define TAVRIN_PYTHON_KNOWLEDGE_BASE_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"

namespace tavrin::python {

class KnowledgeBase {
 public:
  // Loads `path`, replacing the loaded knowledge base. Throws
  // KnowledgeBaseError with the loader's message (file:line:col) when it
  // fails; the earlier knowledge base then stays loaded and current.
  static std::shared_ptr<KnowledgeBase> Load(const std::string& path);

  KnowledgeBase(std::string path, std::uint64_t generation,
                std::vector<std::string> warnings)
      : path_(std::move(path)),
        generation_(generation),
        warnings_(std::move(warnings)) {}

  // Absolute path of the loaded file.
  const std::string& path() const { return path_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  bool IsCurrent() const;

  // Keeps the knowledge base loaded while it lives: no load can replace it
  // meanwhile. Throws KnowledgeBaseError when this one has been replaced.
  class Reading {
   public:
    explicit Reading(const KnowledgeBase& kb);

   private:
    std::shared_lock<std::shared_mutex> lock_;
  };

  // The following need a Reading.

  // The entry count; entries are 0 to EntryCount() - 1.
  TAVRIN_ULONG EntryCount() const;
  // Throws std::out_of_range (IndexError) unless 0 <= entry < EntryCount(),
  // with the word layer's message for entries from outside.
  TAVRIN_ULONG CheckedEntry(long long entry) const;
  void CheckEntries(const std::vector<TAVRIN_ULONG>& entries) const;
  // The senses of a word as a user types it (host::FindTypedSenses: forms,
  // WORD#P, WORD@N), of part of speech `pos` unless the word names its own
  // (empty for any); throws UnknownWordError with the word layer's reason
  // when there is none.
  std::vector<TAVRIN_ULONG> SensesOf(const std::string& word,
                                     const std::string& pos = {}) const;
  // The file's spelling of a part of speech given as n, v, a, r or as the
  // file names it; empty for an empty one. Throws std::invalid_argument
  // (ValueError) naming the file's parts of speech for any other.
  std::string FilePos(const std::string& pos) const;
  // Gives `api` the synset index beside the file, loaded on first use
  // (copies share its tables). Throws KnowledgeBaseError when the index is
  // missing or does not fit this knowledge base.
  void ShareIndex(CTAVRIN_WS_API* api) const;
  // Writes the synset index beside the file and returns its path; the
  // library's warnings (pair members it cannot answer) go to `warnings`.
  std::string WriteIndex(std::vector<std::string>* warnings) const;

 private:
  std::string path_;
  std::uint64_t generation_;
  std::vector<std::string> warnings_;
  mutable std::mutex index_mutex_;
  mutable std::unique_ptr<CTAVRIN_WS_API> indexed_;
};

}  // namespace tavrin::python

#endif  // TAVRIN_PYTHON_KNOWLEDGE_BASE_H_
