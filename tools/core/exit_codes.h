// exit_codes.h - the exit statuses of every tool.
#ifndef TAVRIN_TOOLS_CORE_EXIT_CODES_H_
#define TAVRIN_TOOLS_CORE_EXIT_CODES_H_

namespace tavrin::tools {

constexpr int kExitOk = 0;
// The command could not be carried out: a missing or malformed file, an
// unknown word in a single-pair command, an output that could not be written.
constexpr int kExitFailure = 1;
// The command line itself was wrong.
constexpr int kExitUsage = 2;

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_CORE_EXIT_CODES_H_
