#include "command_context.h"

#include "word_lookup.h"

namespace tavrin::tools::ws {

ErrorReporter Reporter(const Context& context) {
  return ErrorReporter(kProgramName, context.err);
}

int Fail(const Context& context, std::string_view message) {
  return Reporter(context).Fail(message);
}

void Warn(const Context& context, std::string_view message) {
  Reporter(context).Warn(message);
}

int Finish(const Context& context) {
  return FinishOutput(context.out, Reporter(context));
}

bool SensesOfOperands(const Context& context,
                      std::vector<TAVRIN_ULONG> (&senses)[2],
                      int* exit_status) {
  const std::vector<std::string>& words = context.options.operands;
  for (int i = 0; i < 2; ++i) {
    senses[i] = host::SensesOf(words[i]);
    if (senses[i].empty()) {
      *exit_status = Fail(context, "unknown word '" + words[i] + "' (not in '" +
                                       context.kb_path + "')");
      return false;
    }
  }
  return true;
}

}  // namespace tavrin::tools::ws
