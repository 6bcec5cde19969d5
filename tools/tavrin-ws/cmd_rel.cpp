// rel WORD1 WORD2
#include <string>
#include <vector>

#include "commands.h"
#include "kb_session.h"
#include "synset_index_file.h"

namespace tavrin::cli {

int RunRel(const Context& context) {
  std::vector<TAVRIN_ULONG> senses[2];
  int status = 0;
  if (!SensesOfOperands(context, senses, &status)) return status;
  CTAVRIN_WS_API api{};
  Status loaded = LoadSynsetIndexBeside(context.kb_path, &api);
  if (!loaded.ok) return Fail(context, loaded.message);

  struct Relation {
    const char* name;
    unsigned short code;
  };
  const Relation relations[] = {{"synonym", REL_SYNSET},
                                {"antonym", REL_PAIR_A},
                                {"converse", REL_PAIR_B}};
  for (const Relation& relation : relations) {
    bool found = false;
    for (TAVRIN_ULONG a : senses[0]) {
      for (TAVRIN_ULONG b : senses[1]) {
        if (!found && api.Judge_Relation(a, b, relation.code)) {
          context.out << relation.name << "\tyes\t" << SenseName(a) << '\t'
                      << SenseName(b) << '\n';
          found = true;
        }
      }
    }
    if (!found) context.out << relation.name << "\tno\n";
  }
  return Finish(context);
}

}  // namespace tavrin::cli
