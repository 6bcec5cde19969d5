/*
 * Builds callbacks that redraw a progress count on one terminal line: the carriage return goes
 * back to its start and the final call ends it.
 */
#include "progress_line.h"

#include <ostream>

namespace tavrin::tools::ws {

std::function<void(std::size_t done)> ProgressLine(const Context& context,
                                                   std::size_t total,
                                                   std::string what) {
  if (!context.err_is_terminal) return {};
  std::ostream* err = &context.err;
  // Only the stream's address is kept, so the stream must outlive the callback.
  return [err, total, what](std::size_t done) {
    *err << "\rtavrin-ws: scored " << done << '/' << total << ' ' << what;
    if (done == total) *err << '\n';
    err->flush();
  };
}

std::function<void(std::size_t count, bool done)> StreamProgressLine(
    const Context& context, std::string what, std::size_t every) {
  if (!context.err_is_terminal) return {};
  std::ostream* err = &context.err;
  return [err, what, every](std::size_t count, bool done) {
    // The final call is shown whatever its count.
    if (!done && count % every != 0) return;
    *err << "\rtavrin-ws: scored " << count << ' ' << what;
    if (done) *err << '\n';
    err->flush();
  };
}

}  // namespace tavrin::tools::ws
