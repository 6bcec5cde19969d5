/*
 * Loads a knowledge base into state shared by the whole process and hands out objects that can
 * read it until the next successful load. Load raises a generation counter under an exclusive
 * lock; a Reading holds the same lock shared and refuses an object with another generation. The
 * lookups of entries, words and parts of speech take no lock themselves, so they belong inside a
 * Reading, as WithKb sets up. Failures reported by the host functions become exceptions here. The
 * synset index is kept per object under its own mutex, loaded at first use and dropped when a new
 * one is written.
 */
#include "knowledge_base.h"

#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "bound_synset_index.h"
#include "entry_checks.h"
#include "errors.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace tavrin::python {
namespace {

// One mutex for all KnowledgeBase objects, since they share the loaded data. It is not recursive:
// a thread that holds a Reading must not call Load or IsCurrent.
std::shared_mutex& KbMutex() {
  static std::shared_mutex mutex;
  return mutex;
}

// The generation of the current load, 0 before any; written only under the
// exclusive lock.
std::uint64_t current_generation = 0;

// Loading the index makes the knowledge base's directory the current one
// for a moment; two such loads must not interleave.
std::mutex& DirectoryChangeMutex() {
  static std::mutex mutex;
  return mutex;
}

// Makes the stored path independent of later changes of the current directory: from /srv,
// 'data/../a.kb' becomes '/srv/a.kb'. If the current directory cannot be found, the path is kept
// as given.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

std::shared_ptr<KnowledgeBase> KnowledgeBase::Load(const std::string& path) {
  // Waits until the running Readings have ended and keeps new ones out until the load is done.
  std::unique_lock<std::shared_mutex> lock(KbMutex());
  const Status loaded = host::LoadKnowledgeBase(path);
  if (!loaded.ok) throw KnowledgeBaseError(loaded.message);
  // Reached only after a successful load. An object made with generation 1 is refused once a
  // second load has made this 2; 0 matches no object that Load made.
  ++current_generation;
  return std::make_shared<KnowledgeBase>(Absolute(path), current_generation,
                                         tavrin::kb::LoadWarnings());
}

// The lock is gone when this returns, so the answer may already be out of date; work on the data
// needs a Reading, which keeps the lock.
bool KnowledgeBase::IsCurrent() const {
  std::shared_lock<std::shared_mutex> lock(KbMutex());
  return generation_ == current_generation;
}

// The lock is taken before the comparison, so no load can come between the check and the use. If
// the constructor throws, lock_ is destroyed and the lock released.
KnowledgeBase::Reading::Reading(const KnowledgeBase& kb) : lock_(KbMutex()) {
  if (kb.generation_ != current_generation) {
    throw KnowledgeBaseError(
        "the knowledge base '" + kb.path_ +
        "' was replaced by a later KnowledgeBase.load(); load it again (and "
        "make new Scorers) to use it");
  }
}

TAVRIN_ULONG KnowledgeBase::EntryCount() const { return host::EntryCount(); }

TAVRIN_ULONG KnowledgeBase::CheckedEntry(long long entry) const {
  // Below 0 or above 32 bits is no entry number of any knowledge base.
  if (entry < 0 || static_cast<unsigned long long>(entry) >
                       std::numeric_limits<TAVRIN_ULONG>::max()) {
    // Without entries there is no last number to name, so that case has its own message.
    const TAVRIN_ULONG count = EntryCount();
    throw std::out_of_range(
        "entry " + std::to_string(entry) + " does not exist" +
        (count == 0 ? std::string(": the knowledge base has no entries")
                    : ", expected an entry number from 0 to " +
                          std::to_string(count - 1)));
  }
  // The number fits the type by now but may still be past the last entry. Testing the width first
  // matters: cast to 32 bits, 4294967296 would become 0 and pass for the first entry.
  CheckEntries({static_cast<TAVRIN_ULONG>(entry)});
  return static_cast<TAVRIN_ULONG>(entry);
}

void KnowledgeBase::CheckEntries(
    const std::vector<TAVRIN_ULONG>& entries) const {
  const Status checked = host::CheckEntries(entries);
  if (!checked.ok) throw std::out_of_range(checked.message);
}

std::vector<TAVRIN_ULONG> KnowledgeBase::SensesOf(
    const std::string& word, const std::string& pos) const {
  host::TypedSenses found = host::FindTypedSenses(word, pos);
  if (found.senses.empty()) {
    std::string message = std::move(found.error);
    // rfind with position 0 matches only at the start of the message; other errors, to which the
    // file's name would add nothing, go out unchanged.
    if (message.rfind("unknown word", 0) == 0) {
      message += " (not in '" + path_ + "')";
    }
    throw UnknownWordError(message);
  }
  // senses is a member of a local, which a plain return would copy.
  return std::move(found.senses);
}

// An empty pos means none was asked for and passes through; otherwise an empty answer from the
// host marks an unknown one, and the message lists those the file has.
std::string KnowledgeBase::FilePos(const std::string& pos) const {
  if (pos.empty()) return pos;
  std::string spelled = host::FilePartOfSpeech(pos);
  if (spelled.empty()) {
    std::string known;
    for (const std::string& name : tavrin::kb::PartsOfSpeech()) {
      known += (known.empty() ? "" : ", ") + name;
    }
    throw std::invalid_argument("invalid pos '" + pos +
                                "': expected n, v, a, r or a part of speech "
                                "of the knowledge base (" + known + ")");
  }
  return spelled;
}

void KnowledgeBase::ShareIndex(CTAVRIN_WS_API* api) const {
  // Held during the load as well, so two threads asking first load the index once and the second
  // copies the result.
  std::lock_guard<std::mutex> lock(index_mutex_);
  if (!indexed_) {
    // Loaded into a separate object that becomes indexed_ only on success; after a failure
    // indexed_ stays empty and the next call tries again.
    auto indexed = std::make_unique<CTAVRIN_WS_API>();
    Status loaded;
    {
      std::lock_guard<std::mutex> directory(DirectoryChangeMutex());
      loaded = host::LoadCheckedSynsetIndex(path_, "", indexed.get());
    }
    // The message says to (re)build it with the program; here there is a
    // call for that too.
    if (!loaded.ok) {
      throw KnowledgeBaseError(loaded.message + " or KnowledgeBase.build_index()");
    }
    indexed_ = std::move(indexed);
  }
  // Judge_Relation on copies may run at once.
  *api = *indexed_;
}

std::string KnowledgeBase::WriteIndex(std::vector<std::string>* warnings) const {
  // The mutex of ShareIndex, so on this object a write and a first load cannot overlap. A failed
  // write throws before the reset and leaves the index in memory as it was.
  std::lock_guard<std::mutex> lock(index_mutex_);
  std::string index;
  const Status written =
      host::WriteBoundSynsetIndex(path_, "", &index, warnings);
  if (!written.ok) throw KnowledgeBaseError(written.message);
  // The next relation reads the new file.
  indexed_.reset();
  return index;
}

}  // namespace tavrin::python
