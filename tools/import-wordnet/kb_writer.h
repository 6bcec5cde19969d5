// kb_writer.h - writes a knowledge-base model in the knowledge-base text
// format (docs/kb-format.md).
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_KB_WRITER_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_KB_WRITER_H_

#include <ostream>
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

// Writes KbText(model) to `path`, or to `standard_output` when `path` is
// "-". Fails, writing nothing, when a name could not be read back (empty, a
// control character, bytes that are not UTF-8). A file is replaced only once
// the whole text is on disk (tavrin_output_file.h), so a failed write leaves
// no half knowledge base behind, and concurrent imports to one file leave
// one of them whole; a target that is no regular file is refused.
Status WriteKbFile(const KbModel& model, const std::string& path,
                   std::ostream& standard_output);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_KB_WRITER_H_
