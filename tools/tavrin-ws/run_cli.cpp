/*
 * Takes one command line from parsing to exit status. Parse errors, the version and help are
 * answered first, so they need no knowledge base. After that the base is located and loaded, the
 * --pos value is checked against it, the score engine is set and the chosen command runs. The
 * commands all receive the same Context, which carries the options, the streams and the resolved
 * path.
 */
#include "run_cli.h"

#include <exception>
#include <new>

#include "command_context.h"
#include "commands.h"
#include "exit_codes.h"
#include "kb_locator.h"
#include "options.h"
#include "precomputed_scorer.h"
#include "tavrin_kb.h"
#include "usage.h"
#include "word_lookup.h"

namespace tavrin::tools::ws {
namespace {

int Dispatch(const Context& context) {
  switch (context.options.command) {
    case Command::kSim:
      return RunSim(context);
    case Command::kPairs:
      return RunPairs(context);
    case Command::kNeighbors:
      return RunNeighbors(context);
    case Command::kEval:
      return RunEval(context);
    case Command::kRel:
      return RunRel(context);
    case Command::kIndex:
      return RunIndex(context);
    case Command::kInfo:
      return RunInfo(context);
    case Command::kCompile:
      return RunCompile(context);
    case Command::kSenses:
      return RunSenses(context);
    case Command::kNone:
    case Command::kHelp:
      break;
  }
  // kNone and kHelp have nothing to run and give the usage status.
  return kExitUsage;
}

int Run(const std::vector<std::string>& args, const Environment& env,
        std::istream& in, std::ostream& out, std::ostream& err) {
  const ParseResult parsed = ParseArguments(args);
  const Options& options = parsed.options;
  if (!parsed.ok()) {
    return ErrorReporter(kProgramName, err)
        .UsageError(parsed.error, UsageLine(options.command));
  }
  // The path starts empty; ResolveKbPath fills it in below.
  Context context{options, "", in, out, err, env.err_is_terminal};
  // Help wins when both --help and --version are given.
  if (options.version && !options.help) {
    out << kProgramName << ' ' << TAVRIN_VERSION << '\n';
    return Finish(context);
  }
  if (options.help) {
    out << HelpText(options.help_topic);
    return Finish(context);
  }

  Status status =
      ResolveKbPath(options.kb_path, env.kb_variable,
                    BundledKbCandidates(env.executable_path), &context.kb_path);
  // Loading is tried only once a path was found, so the message reported comes from the first step
  // that failed.
  if (status.ok) status = host::LoadKnowledgeBase(context.kb_path);
  if (!status.ok) return Fail(context, status.message);
  // This check has to follow the load: the accepted values include the loaded base's own parts of
  // speech, which the message lists.
  if (options.pos && host::FilePartOfSpeech(*options.pos).empty()) {
    std::string known;
    for (const std::string& pos : tavrin::kb::PartsOfSpeech()) {
      known += (known.empty() ? "" : ", ") + pos;
    }
    return ErrorReporter(kProgramName, err)
        .UsageError("invalid value '" + *options.pos +
                        "' for --pos: expected n, v, a, r or a part of "
                        "speech of the knowledge base (" + known + ")",
                    UsageLine(options.command));
  }
  // Set before the dispatch, so that the command starts with the engine chosen by --engine.
  host::SetDefaultScoreEngine(options.engine);
  return Dispatch(context);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const Environment& env,
           std::istream& in, std::ostream& out, std::ostream& err) {
  // std::bad_alloc derives from std::exception, so its handler must stay first or the general one
  // would take it.
  try {
    return Run(args, env, in, out, err);
  } catch (const std::bad_alloc&) {
    // Its what() is "std::bad_alloc", which tells a user nothing.
    return ErrorReporter(kProgramName, err).Fail("out of memory");
  } catch (const std::exception& e) {
    // Out of memory on a huge input, mostly; still one line and status 1.
    return ErrorReporter(kProgramName, err).Fail(e.what());
  }
}

}  // namespace tavrin::tools::ws
