// same_file.h - refuses an output that is one of the command's own inputs.
//
// Writing the output would replace the input it is still reading (`eval
// ds.tsv --out ds.tsv` turned a dataset into four columns), and an input
// read while its output is appended to it may never end. Names are compared
// as files, not as text: the same device and inode, through links and other
// names.
#ifndef TAVRIN_TOOLS_CORE_SAME_FILE_H_
#define TAVRIN_TOOLS_CORE_SAME_FILE_H_

#include <string>
#include <vector>

namespace tavrin::tools {

// A file a command reads or writes, and what it is to the command ("the
// dataset", "--out"). "-" stands for standard input as an input and for
// standard output as an output.
struct NamedFile {
  std::string what;
  std::string path;
};

// The message of a usage error when `output` is the same regular file as
// one of `inputs`, such as "--out 'copy.tsv' is the same file as the
// dataset 'ds.tsv': write the output to another file"; empty
// when it is none of them (or either does not exist yet). Only regular
// files are compared: a terminal is often standard input and output at
// once. Always empty on Windows.
std::string OutputIsAnInput(const NamedFile& output,
                            const std::vector<NamedFile>& inputs);

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_CORE_SAME_FILE_H_
