// kb_writer.h - writes a knowledge-base model in the knowledge-base text
// format (docs/kb-format.md).
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_KB_WRITER_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_KB_WRITER_H_

#include <string>
#include <string_view>

#include "kb_model.h"
#include "status.h"

namespace tavrin::tools::wordnet {

// A name as the format reads it: bare when it can be, else quoted.
std::string FormatName(std::string_view name);

// The whole file as text. The same model always gives the same bytes.
std::string KbText(const KbModel& model);

// Writes KbText(model) to `path`. The text goes to a file beside it first and
// replaces `path` only when it is complete, so a failed write leaves no half
// knowledge base behind.
Status WriteKbFile(const KbModel& model, const std::string& path);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_KB_WRITER_H_
