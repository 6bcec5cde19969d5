// compile IMAGE
#include <ostream>
#include <string>

#include "commands.h"
#include "tavrin_kb.h"
#include "tavrin_output_file.h"

namespace tavrin::tools::ws {

int RunCompile(const Context& context) {
  const std::string& path = context.options.operands[0];
  int refused = 0;
  if (!OutputIsNoInput(context, {"the image", path}, {}, &refused)) {
    return refused;
  }
  // The image itself may be standard output; the line then goes beside it.
  std::ostream& report = NamesStandardOutput(path) ? context.err : context.out;
  const tavrin::kb::Status written = tavrin::kb::WriteImage(path);
  if (!written.ok) return Fail(context, written.message);
  report << "wrote " << path << " (" << tavrin::kb::GetCounts().entries
              << " entries)\n";
  return Finish(context);
}

}  // namespace tavrin::tools::ws
