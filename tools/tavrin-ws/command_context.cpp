#include "command_context.h"

#include "exit_codes.h"
#include "kb_session.h"

namespace tavrin::cli {

int Fail(const Context& context, std::string_view message) {
  context.err << "tavrin-ws: error: " << message << '\n';
  context.err.flush();
  return kExitFailure;
}

void Warn(const Context& context, std::string_view message) {
  context.err << "tavrin-ws: warning: " << message << '\n';
}

int Finish(const Context& context) {
  context.out.flush();
  if (!context.out) return Fail(context, "cannot write standard output");
  return kExitOk;
}

bool SensesOfOperands(const Context& context,
                      std::vector<TAVRIN_ULONG> (&senses)[2],
                      int* exit_status) {
  const std::vector<std::string>& words = context.options.operands;
  for (int i = 0; i < 2; ++i) {
    senses[i] = SensesOf(words[i]);
    if (senses[i].empty()) {
      *exit_status = Fail(context, "unknown word '" + words[i] + "' (not in '" +
                                       context.kb_path + "')");
      return false;
    }
  }
  return true;
}

}  // namespace tavrin::cli
