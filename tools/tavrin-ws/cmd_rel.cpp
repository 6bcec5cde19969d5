// rel WORD1 WORD2
#include <string>
#include <vector>

#include "bound_synset_index.h"
#include "commands.h"
#include "synset_index_file.h"
#include "word_lookup.h"

namespace tavrin::tools::ws {

// Both words are looked up before the index is loaded, so a mistyped word does not cost a rebuild.
// The three relations are then tested in a fixed order, and "no" for a relation is an answer, not
// a failure.
int RunRel(const Context& context) {
  std::vector<TAVRIN_ULONG> senses[2];
  int status = 0;
  if (!SensesOfOperands(context, senses, &status)) return status;
  CTAVRIN_WS_API api{};
  host::SynsetIndexLoad load;
  Status loaded = host::LoadBoundSynsetIndex(context.kb_path, "", &api, &load);
  if (!loaded.ok) {
    return Fail(context, "cannot load the synset index of '" +
                             context.kb_path + "': " + loaded.message);
  }
  // A stale or missing index is never used: it is rebuilt from the loaded
  // knowledge base first.
  if (!load.rebuilt.empty()) {
    // "missing" needs its own sentence; other values are placed after "was", so "stale" reads "the
    // synset index was stale".
    const std::string why =
        load.rebuilt == "missing"
            ? "there was no synset index"
            : "the synset index was " + load.rebuilt;
    // An empty path means the rebuilt index has no file, and `not_stored` gives the reason.
    if (load.path.empty()) {
      Warn(context, why + "; built one for this run only, as none can be "
                          "stored (" + load.not_stored + ")");
    } else {
      Warn(context, why + "; built '" + load.path + "'");
    }
  }

  struct Relation {
    const char* name;
    unsigned short code;
  };
  const Relation relations[] = {{"synonym", REL_SYNSET},
                                {"antonym", REL_PAIR_A},
                                {"converse", REL_PAIR_B}};
  for (const Relation& relation : relations) {
    // One pair of senses is enough for "yes", so further related pairs of the same words are not
    // listed.
    const auto found =
        host::FirstRelatedSenses(api, senses[0], senses[1], relation.code);
    if (found) {
      context.out << relation.name << "\tyes\t" << host::SenseName(found->first)
                  << '\t' << host::SenseName(found->second) << '\n';
    } else {
      context.out << relation.name << "\tno\n";
    }
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
