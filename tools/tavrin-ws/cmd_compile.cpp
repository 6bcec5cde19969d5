// compile IMAGE
#include <string>

#include "commands.h"
#include "tavrin_kb.h"

namespace tavrin::tools::ws {

int RunCompile(const Context& context) {
  const std::string& path = context.options.operands[0];
  const tavrin::kb::Status written = tavrin::kb::WriteImage(path);
  // A failed write returns here with the status message, so the "wrote" line and Finish are
  // reached only after WriteImage has reported success.
  if (!written.ok) return Fail(context, written.message);
  context.out << "wrote " << path << " (" << tavrin::kb::GetCounts().entries
              << " entries)\n";
  return Finish(context);
}

}  // namespace tavrin::tools::ws
