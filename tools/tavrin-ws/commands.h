// commands.h - one function per command; each returns the exit status.
// The knowledge base is loaded before any of them runs.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_COMMANDS_H_
#define TAVRIN_TOOLS_TAVRIN_WS_COMMANDS_H_

#include "command_context.h"

namespace tavrin::tools::ws {

int RunSim(const Context& context);
int RunPairs(const Context& context);
int RunNeighbors(const Context& context);
int RunEval(const Context& context);
int RunRel(const Context& context);
int RunIndex(const Context& context);
int RunInfo(const Context& context);
int RunCompile(const Context& context);
int RunSenses(const Context& context);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_COMMANDS_H_
