// senses WORD
#include <string>
#include <vector>

#include "commands.h"
#include "sense_text.h"

namespace tavrin::tools::ws {
namespace {

// An empty list prints no line at all, so a sense without, say, antonyms simply lacks that row.
void PutList(const Context& context, const char* label,
             const std::vector<std::string>& items) {
  if (items.empty()) return;
  context.out << '\t' << label << '\t';
  for (std::size_t i = 0; i < items.size(); ++i) {
    context.out << (i > 0 ? ", " : "") << items[i];
  }
  context.out << '\n';
}

}  // namespace

int RunSenses(const Context& context) {
  std::vector<TAVRIN_ULONG> senses;
  int status = 0;
  // By the time this fails the message has been written, so only the exit status is left to
  // return.
  if (!SensesOfWord(context, context.options.operands[0], &senses, &status)) {
    return status;
  }
  for (TAVRIN_ULONG entry : senses) {
    const host::SenseText sense = host::DescribeSense(entry);
    // A sense without a synset prints "-", which keeps the part of speech and the gloss in their
    // columns. The detail lines below start with a tab, which tells them apart from this one.
    context.out << sense.sense << '\t'
                << (sense.synset.empty() ? "-" : sense.synset) << '\t'
                << sense.pos << '\t' << host::GlossOrDefinition(entry) << '\n';
    for (const std::string& example : sense.examples) {
      context.out << "\texample\t" << example << '\n';
    }
    PutList(context, "synonyms", sense.synonyms);
    PutList(context, "hypernyms", sense.hypernyms);
    PutList(context, "antonyms", sense.antonyms);
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
