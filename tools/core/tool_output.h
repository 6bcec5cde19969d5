// tool_output.h - an output file named on a tool's command line: a file,
// replaced safely once it is complete (tavrin_output_file.h), or standard
// output when the name is "-" or names the file open as standard output
// (/dev/stdout, for one), so that text written to both keeps its order.
//
//   ToolOutput output(std::cout);
//   TAVRIN_RETURN_IF_ERROR(output.Open(path));
//   output.stream() << ...;
//   TAVRIN_RETURN_IF_ERROR(output.Finish());
#ifndef TAVRIN_TOOLS_CORE_TOOL_OUTPUT_H_
#define TAVRIN_TOOLS_CORE_TOOL_OUTPUT_H_

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "status.h"
#include "tavrin_output_file.h"

namespace tavrin::tools {

class ToolOutput {
 public:
  // `standard_output` stands for "-" and outlives this object.
  explicit ToolOutput(std::ostream& standard_output);
  ~ToolOutput();
  ToolOutput(const ToolOutput&) = delete;
  ToolOutput& operator=(const ToolOutput&) = delete;

  // Refuses a target that is not a regular file (a device, a FIFO, a
  // directory); "-" and names of standard output's file are standard
  // output.
  Status Open(const std::string& path);
  // Where the text goes; valid after a successful Open.
  std::ostream& stream();
  // Puts the file in place, or flushes standard output; fails when any
  // write failed, leaving an earlier file as it was.
  Status Finish();

  bool is_standard_output() const { return standard_; }

 private:
  // Forwards to OutputFile::Write in large blocks.
  class FileBuffer : public std::streambuf {
   public:
    explicit FileBuffer(OutputFile* file);
    bool Drain();

   protected:
    int_type overflow(int_type c) override;
    int sync() override;

   private:
    OutputFile* file_;
    std::string buffer_;
  };

  std::ostream& standard_output_;
  bool standard_ = false;
  OutputFile file_;
  std::unique_ptr<FileBuffer> buffer_;
  std::unique_ptr<std::ostream> file_stream_;
};

// The whole of `bytes` to `path` (standard output as for Open) in one call.
Status WriteToolOutput(const std::string& path, std::string_view bytes,
                       std::ostream& standard_output);

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_CORE_TOOL_OUTPUT_H_
