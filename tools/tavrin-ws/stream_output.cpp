#include "stream_output.h"

#include <cerrno>
#include <fstream>

#include "word_lookup.h"

namespace tavrin::tools::ws {

bool StillWriting(std::ostream& out, bool* closed_pipe) {
  if (out) return true;
#ifdef EPIPE
  if (errno == EPIPE) *closed_pipe = true;
#endif
  return false;
}

Status OpenInput(const Context& context, const std::string& path,
                 std::unique_ptr<std::istream>* file, std::istream** in) {
  if (path == "-") {
    // Standard input is tied to standard output, so every read would flush
    // it: from the reading thread, while the writing thread writes to it.
    // Output is flushed by the writer alone.
    context.in.tie(nullptr);
    *in = &context.in;
    return Status::Ok();
  }
  auto opened = std::make_unique<std::ifstream>();
  Status status = host::OpenForReading(path, opened.get());
  if (!status.ok) return status;
  *file = std::move(opened);
  *in = file->get();
  return Status::Ok();
}

bool IsWord(std::string_view field) {
  return !host::FindTypedSenses(field).senses.empty();
}

}  // namespace tavrin::tools::ws
