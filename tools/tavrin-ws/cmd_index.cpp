// index
#include <string>
#include <vector>

#include "commands.h"
#include "kb_session.h"
#include "synset_index_file.h"
#include "tavrin_kb.h"

namespace tavrin::cli {

int RunIndex(const Context& context) {
  const std::string path = SynsetIndexPathFor(context.kb_path);
  std::vector<std::string> warnings;
  const tavrin::kb::Status written =
      tavrin::kb::WriteSynsetIndex(path, &warnings);
  // The library's warnings already read "file:line: warning: ...".
  for (const std::string& warning : warnings) {
    context.err << "tavrin-ws: " << warning << '\n';
  }
  if (!written.ok) return Fail(context, written.message);
  context.out << "wrote " << path << " (" << EntryCount() << " entries)\n";
  return Finish(context);
}

}  // namespace tavrin::cli
