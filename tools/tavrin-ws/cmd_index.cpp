// index
#include <string>
#include <vector>

#include "bound_synset_index.h"
#include "commands.h"
#include "word_lookup.h"

namespace tavrin::tools::ws {

// Warnings are passed on before the status is checked, so they are seen even when the index could
// not be written. The path printed is the one WriteBoundSynsetIndex() filled in.
int RunIndex(const Context& context) {
  std::vector<std::string> warnings;
  std::string path;
  const Status written =
      host::WriteBoundSynsetIndex(context.kb_path, "", &path, &warnings);
  // The library's warnings already read "file:line: warning: ...".
  for (const std::string& warning : warnings) Reporter(context).PassOn(warning);
  if (!written.ok) return Fail(context, written.message);
  context.out << "wrote " << path << " (" << host::EntryCount() << " entries)\n";
  return Finish(context);
}

}  // namespace tavrin::tools::ws
