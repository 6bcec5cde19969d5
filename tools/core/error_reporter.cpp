/*
 * Puts the program's name before each message and turns failures into exit statuses for the caller
 * to return. Errors are flushed at once; warnings and passed-on lines are not flushed here.
 */
#include "error_reporter.h"

#include "exit_codes.h"
#include "standard_output.h"

namespace tavrin::tools {

int ErrorReporter::Fail(std::string_view message) const {
  err_ << program_ << ": error: " << message << '\n';
  err_.flush();
  return kExitFailure;
}

int ErrorReporter::UsageError(std::string_view message,
                              std::string_view hint) const {
  err_ << program_ << ": error: " << message << '\n';
  if (hint.empty()) {
    err_ << "try '" << program_ << " --help'\n";
  } else {
    err_ << hint << '\n';
  }
  err_.flush();
  return kExitUsage;
}

void ErrorReporter::Warn(std::string_view message) const {
  err_ << program_ << ": warning: " << message << '\n';
}

void ErrorReporter::PassOn(std::string_view line) const {
  err_ << program_ << ": " << line << '\n';
}

int FinishOutput(std::ostream& out, const ErrorReporter& reporter) {
  // Buffered text may fail only when it is flushed, so the state is tested afterwards; it also
  // still shows earlier write failures unless they were cleared.
  out.flush();
  if (!out) return reporter.Fail(StandardOutputFailure());
  return kExitOk;
}

}  // namespace tavrin::tools
