/*
 * Gives the commands their common error reporting, word lookup and reading of the run's options.
 * The bool helpers share one convention: on false the message is already on standard error and
 * `exit_status` is set, so the caller just returns it; on true `exit_status` is untouched.
 */
#include "command_context.h"

#include "usage.h"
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

bool OutputIsNoInput(const Context& context, const NamedFile& output,
                     std::vector<NamedFile> inputs, int* exit_status) {
  // `inputs` is a copy, so adding the knowledge base here does not change the caller's list.
  inputs.push_back({"the knowledge base", context.kb_path});
  const std::string clash = OutputIsAnInput(output, inputs);
  if (clash.empty()) return true;
  *exit_status = Reporter(context).UsageError(
      clash, UsageLine(context.options.command));
  return false;
}

bool SensesOfOperands(const Context& context,
                      std::vector<TAVRIN_ULONG> (&senses)[2],
                      int* exit_status) {
  const std::vector<std::string>& words = context.options.operands;
  // Stops at the first word that fails, so at most one error is printed. Both operands must exist;
  // for `sim` and `rel` the argument parser has checked that.
  for (int i = 0; i < 2; ++i) {
    if (!SensesOfWord(context, words[i], &senses[i], exit_status)) {
      return false;
    }
  }
  return true;
}

host::SenseChoice SenseRuleOf(const Context& context,
                              host::SenseChoice fallback) {
  // --senses replaces the fallback as a whole, its decay included; --sense-decay then overrides
  // whichever decay that left.
  host::SenseChoice choice = context.options.senses.value_or(fallback);
  if (context.options.sense_decay) choice.decay = *context.options.sense_decay;
  choice.measure = context.options.measure;
  return choice;
}

std::string_view RunPos(const Context& context) {
  return context.options.pos ? std::string_view(*context.options.pos)
                             : std::string_view();
}

bool SensesOfWord(const Context& context, const std::string& word,
                  std::vector<TAVRIN_ULONG>* senses, int* exit_status) {
  host::TypedSenses found =
      host::FindTypedSenses(word, RunPos(context));
  if (found.senses.empty()) {
    std::string message = found.error;
    // Only this kind of error is about the knowledge base, so other messages pass without its
    // path.
    if (message.rfind("unknown word", 0) == 0) {
      message += " (not in '" + context.kb_path + "')";
    }
    *exit_status = Fail(context, message);
    return false;
  }
  *senses = std::move(found.senses);
  return true;
}

}  // namespace tavrin::tools::ws
