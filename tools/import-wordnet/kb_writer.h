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

// The whole file as text, opened by a counts line of every section. The same
// model always gives the same bytes. Header lines become comments, bytes in
// them that are not UTF-8 the replacement character.
std::string KbText(const KbModel& model);

// Writes KbText(model) to `path`. Fails, writing nothing, when a name could
// not be read back (empty, a control character, bytes that are not UTF-8).
// The text goes to a file beside it first and replaces `path` only when it is
// complete, so a failed write leaves no half knowledge base behind.
Status WriteKbFile(const KbModel& model, const std::string& path);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_KB_WRITER_H_
