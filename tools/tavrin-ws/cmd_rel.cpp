// rel WORD1 WORD2
#include <string>
#include <vector>

#include "commands.h"
#include "synset_index_file.h"
#include "word_lookup.h"

namespace tavrin::tools::ws {

int RunRel(const Context& context) {
  std::vector<TAVRIN_ULONG> senses[2];
  int status = 0;
  if (!SensesOfOperands(context, senses, &status)) return status;
  CTAVRIN_WS_API api{};
  Status loaded = host::LoadSynsetIndexBeside(context.kb_path, &api);
  if (!loaded.ok) return Fail(context, loaded.message);

  struct Relation {
    const char* name;
    unsigned short code;
  };
  const Relation relations[] = {{"synonym", REL_SYNSET},
                                {"antonym", REL_PAIR_A},
                                {"converse", REL_PAIR_B}};
  for (const Relation& relation : relations) {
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
