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
  for (const std::string& warning : warnings) Warn(context, warning);
  if (!written.ok) return Fail(context, written.message);
  context.out << "wrote " << path << " (" << EntryCount() << " entries)\n";
  return Finish(context);
}

}  // namespace tavrin::cli
