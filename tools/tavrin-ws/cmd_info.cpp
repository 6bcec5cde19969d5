// info
#include <string>

#include "bound_synset_index.h"
#include "commands.h"
#include "synset_index_file.h"
#include "tavrin_kb.h"
#include "tavrin_kb_senses.h"

namespace tavrin::tools::ws {


int RunInfo(const Context& context) {
  const tavrin::kb::Counts counts = tavrin::kb::GetCounts();
  const host::SynsetIndexInfo index =
      host::BoundSynsetIndexInfo(context.kb_path);
  context.out << "knowledge base\t" << context.kb_path << '\n'
              << "concepts\t" << counts.concepts << '\n'
              << "roles\t" << counts.roles << '\n'
              << "entries\t" << counts.entries << '\n'
              << "words\t" << counts.words << '\n'
              << "frames\t" << counts.frames << '\n'
              << "synonym groups\t" << counts.synonym_groups << '\n'
              << "antonym pairs\t" << counts.antonym_pairs << '\n'
              << "converse pairs\t" << counts.converse_pairs << '\n'
              << "irregular forms\t" << counts.irregular_forms << '\n'
              << "suffix rules\t" << counts.suffix_rules << '\n';
  // Only for a knowledge base with sense lines, so that the others' lines
  // stay as they were.
  if (const std::size_t senses = tavrin::kb::SenseCount(); senses > 0) {
    std::size_t links = 0;
    for (std::uint32_t s = 0; s < senses; ++s) {
      links += tavrin::kb::SenseLinks(s).size;
    }
    context.out << "senses\t" << senses << '\n'
                << "sense links\t" << links / 2 << '\n';
  }
  context.out << "word separator\t\"" << tavrin::kb::WordSeparator()
              << "\"\n"
              << "synset index\t" << index.path << " (" << index.state << ")\n";
  // Names that GBK cannot express and the like: the file loaded, but the
  // similarity library cannot look those names up. Shown here rather than on
  // every scoring run.
  for (const std::string& warning : tavrin::kb::LoadWarnings()) {
    Reporter(context).PassOn(warning);
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
