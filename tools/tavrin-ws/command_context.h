// command_context.h - what every command gets, and the shared ways in which
// commands report.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_COMMAND_CONTEXT_H_
#define TAVRIN_TOOLS_TAVRIN_WS_COMMAND_CONTEXT_H_

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Tavrin_Def.h"
#include "error_reporter.h"
#include "options.h"
#include "same_file.h"
#include "sense_choice.h"

namespace tavrin::tools::ws {

// The program's name in its messages.
constexpr char kProgramName[] = "tavrin-ws";

struct Context {
  const Options& options;
  std::string kb_path;  // the loaded knowledge base
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool err_is_terminal = false;  // progress lines only then
};

// The reporter on the context's standard error.
ErrorReporter Reporter(const Context& context);
// Writes "tavrin-ws: error: MESSAGE" to standard error; returns kExitFailure.
int Fail(const Context& context, std::string_view message);
// Writes "tavrin-ws: warning: MESSAGE" to standard error.
void Warn(const Context& context, std::string_view message);
// Flushes standard output; kExitOk, or a failure when it could not be
// written (a full disk, a closed pipe).
int Finish(const Context& context);

// Whether `output` is none of the command's `inputs` and not the knowledge
// base; when it is one, a usage error names both and sets `exit_status`
// (same_file.h).
bool OutputIsNoInput(const Context& context, const NamedFile& output,
                     std::vector<NamedFile> inputs, int* exit_status);

// The senses of the two words a pair command names. When one is unknown it
// fails with a message naming the word and the knowledge base and sets
// `exit_status`; returns whether both are known.
bool SensesOfOperands(const Context& context,
                      std::vector<TAVRIN_ULONG> (&senses)[2],
                      int* exit_status);
// The sense rule of the run: --senses, else the command's `fallback`, with
// --sense-decay and --measure applied.
host::SenseChoice SenseRuleOf(const Context& context,
                              host::SenseChoice fallback);

// The run's --pos, empty when not given.
std::string_view RunPos(const Context& context);
// The same for one word (host::FindTypedSenses under the run's --pos).
bool SensesOfWord(const Context& context, const std::string& word,
                  std::vector<TAVRIN_ULONG>* senses, int* exit_status);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_COMMAND_CONTEXT_H_
