// stream_output.h - writing a stream's results to standard output or a file,
// and telling a reader that went away (a closed pipe) from a failed write.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_STREAM_OUTPUT_H_
#define TAVRIN_TOOLS_TAVRIN_WS_STREAM_OUTPUT_H_

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "command_context.h"
#include "status.h"

namespace tavrin::tools::ws {

// Whether `out` took everything written so far. When not, `*closed_pipe`
// says whether the reader closed its end (EPIPE): the stream then ends
// quietly, as every filter does when its reader has seen enough.
bool StillWriting(std::ostream& out, bool* closed_pipe);

// Standard input for "-", else the file (with a message naming it when it
// cannot be opened). `*in` points at the stream to read.
Status OpenInput(const Context& context, const std::string& path,
                 std::unique_ptr<std::istream>* file, std::istream** in);

// Whether `field` is a word of the loaded knowledge base, read as a typed
// word: the header rule of the pair readers asks it.
bool IsWord(std::string_view field);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_STREAM_OUTPUT_H_
