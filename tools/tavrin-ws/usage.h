// usage.h - the help texts of the program and of each command.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_USAGE_H_
#define TAVRIN_TOOLS_TAVRIN_WS_USAGE_H_

#include <string>

#include "options.h"

namespace tavrin::tools::ws {

// The whole help for `command`, or the program's overview for kNone/kHelp.
std::string HelpText(Command command);

// The one-line synopsis shown after a usage error.
std::string UsageLine(Command command);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_USAGE_H_
