// index
#include <string>
#include <vector>

#include "commands.h"
#include "synset_index_file.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace tavrin::tools::ws {

int RunIndex(const Context& context) {
  const std::string path = host::SynsetIndexPathFor(context.kb_path);
  std::vector<std::string> warnings;
  const tavrin::kb::Status written =
      tavrin::kb::WriteSynsetIndex(path, &warnings);
  // The library's warnings already read "file:line: warning: ...".
  for (const std::string& warning : warnings) Reporter(context).PassOn(warning);
  if (!written.ok) return Fail(context, written.message);
  context.out << "wrote " << path << " (" << host::EntryCount() << " entries)\n";
  return Finish(context);
}

}  // namespace tavrin::tools::ws
