#include "progress_line.h"

#include <ostream>

namespace tavrin::tools::ws {

std::function<void(std::size_t done)> ProgressLine(const Context& context,
                                                   std::size_t total,
                                                   std::string what) {
  if (!context.err_is_terminal) return {};
  std::ostream* err = &context.err;
  return [err, total, what](std::size_t done) {
    *err << "\rtavrin-ws: scored " << done << '/' << total << ' ' << what;
    if (done == total) *err << '\n';
    err->flush();
  };
}

}  // namespace tavrin::tools::ws
