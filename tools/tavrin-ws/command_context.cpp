#include "command_context.h"

#include "exit_codes.h"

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

}  // namespace tavrin::cli
