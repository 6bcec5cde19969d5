// info
#include <string>

#include "bound_synset_index.h"
#include "commands.h"
#include "synset_index_file.h"
#include "tavrin_kb.h"

namespace tavrin::tools::ws {

namespace {

// The index `rel` would use, or the one it would rebuild, and its state.
std::string IndexState(const std::string& kb_path) {
  const host::SynsetIndexPlaces places = host::SynsetIndexPlacesFor(kb_path);
  const host::SynsetIndexCheck beside = host::CheckSynsetIndex(places.beside);
  if (beside.usable || places.cache.empty()) {
    return places.beside + " (" + beside.state + ")";
  }
  const host::SynsetIndexCheck cached = host::CheckSynsetIndex(places.cache);
  if (cached.usable || (beside.state == "missing" && cached.state != "missing")) {
    return places.cache + " (" + cached.state + ")";
  }
  return places.beside + " (" + beside.state + ")";
}

}  // namespace

int RunInfo(const Context& context) {
  const tavrin::kb::Counts counts = tavrin::kb::GetCounts();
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
              << "suffix rules\t" << counts.suffix_rules << '\n'
              << "word separator\t\"" << tavrin::kb::WordSeparator()
              << "\"\n"
              << "synset index\t" << IndexState(context.kb_path) << '\n';
  // Names that GBK cannot express and the like: the file loaded, but the
  // similarity library cannot look those names up. Shown here rather than on
  // every scoring run.
  for (const std::string& warning : tavrin::kb::LoadWarnings()) {
    Reporter(context).PassOn(warning);
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
