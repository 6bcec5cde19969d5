// progress_line.h - "scored 1200/5000 pairs" on a terminal's standard error,
// rewritten in place.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_PROGRESS_LINE_H_
#define TAVRIN_TOOLS_TAVRIN_WS_PROGRESS_LINE_H_

#include <cstddef>
#include <functional>
#include <string>

#include "command_context.h"

namespace tavrin::tools::ws {

// A progress callback for ParallelFor, or an empty one when standard error
// is not a terminal (progress would only clutter a log or a pipe).
std::function<void(std::size_t done)> ProgressLine(const Context& context,
                                                   std::size_t total,
                                                   std::string what);

// For a stream of unknown length: "scored 120000 pairs", rewritten every
// `every` items and ended by a line end when called with `done` = true.
// Empty when standard error is not a terminal.
std::function<void(std::size_t count, bool done)> StreamProgressLine(
    const Context& context, std::string what, std::size_t every = 10000);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_PROGRESS_LINE_H_
