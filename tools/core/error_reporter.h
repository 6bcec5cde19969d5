// error_reporter.h - the one way in which the tools report on standard
// error: "PROGRAM: error: MESSAGE", "PROGRAM: warning: MESSAGE", one line
// each, and after a usage error one line saying where help is.
#ifndef TAVRIN_TOOLS_CORE_ERROR_REPORTER_H_
#define TAVRIN_TOOLS_CORE_ERROR_REPORTER_H_

#include <ostream>
#include <string>
#include <string_view>

namespace tavrin::tools {

class ErrorReporter {
 public:
  // `program` as users type it ("tavrin-ws"); `err` outlives the reporter.
  ErrorReporter(std::string_view program, std::ostream& err)
      : program_(program), err_(err) {}

  std::string_view program() const { return program_; }

  // "PROGRAM: error: MESSAGE"; returns kExitFailure.
  int Fail(std::string_view message) const;
  // "PROGRAM: error: MESSAGE" and then `hint` (a usage line), or
  // "try 'PROGRAM --help'" when `hint` is empty; returns kExitUsage.
  int UsageError(std::string_view message, std::string_view hint = {}) const;
  // "PROGRAM: warning: MESSAGE".
  void Warn(std::string_view message) const;
  // "PROGRAM: LINE", for a line that already says what it is, such as a
  // library's "file:line: warning: ...".
  void PassOn(std::string_view line) const;

 private:
  std::string program_;
  std::ostream& err_;
};

// Flushes `out` (standard output of a tool); kExitOk, or a failure reported
// through `reporter` when it could not be written (a full disk, a closed
// pipe).
int FinishOutput(std::ostream& out, const ErrorReporter& reporter);

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_CORE_ERROR_REPORTER_H_
