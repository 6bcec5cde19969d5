// tavrin_output_file.h - the one way our programs and libraries write an
// output file: into a temporary file of a unique name beside the target, made
// durable, then renamed onto the target in one step. Readers and concurrent
// writers see the old file or a complete new one, never a mixture; a failure
// at any point (a full disk, a read-only directory, running out of memory)
// leaves the target as it was and no temporary behind.
//
//   tavrin::OutputFile out;
//   TAVRIN_RETURN_IF_ERROR(out.Open("wordnet.kb"));
//   TAVRIN_RETURN_IF_ERROR(out.Write(text));
//   TAVRIN_RETURN_IF_ERROR(out.Commit());
//
// Only a regular file is ever replaced: a directory, device, FIFO or socket
// at the target (or at the end of a symbolic link there) is refused, so a
// name like /dev/sda or a link to /proc/self/fd/1 is never turned into a
// regular file. A symbolic link to a regular file stays a link; the file it
// names is replaced. A name of the file open as standard output
// (/dev/stdout, /proc/self/fd/1, a link or another name of that file) is
// standard output: the bytes are written there as they come, nothing is
// renamed, so `{ echo a; prog -o /dev/stdout; } >> log` keeps what the log
// held. The tools treat "-" themselves.
//
// Used by the knowledge-base library (the synset index) and the tools; it
// uses only the standard library and guarded POSIX or Windows calls.
#ifndef TAVRIN_KB_INCLUDE_TAVRIN_OUTPUT_FILE_H_
#define TAVRIN_KB_INCLUDE_TAVRIN_OUTPUT_FILE_H_

#include <string>
#include <string_view>

#include "tavrin_status.h"

namespace tavrin {

class OutputFile {
 public:
  OutputFile() = default;
  // Removes the temporary of a file opened and not committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and creates the temporary beside it (in the same
  // directory, so that the rename cannot cross file systems). The new file
  // gets the mode of the file it replaces, or that of any new file.
  // Messages name the path: "out.kb: a directory, expected a regular file".
  Status Open(const std::string& path);
  // Appends bytes; after a failure every later call fails the same way.
  Status Write(std::string_view bytes);
  // Flushes the bytes to the disk and renames the temporary onto the
  // target. Fails without touching the target when any write failed.
  Status Commit();
  // Drops what was written; the target stays as it was.
  void Discard();

  // The target as given to Open.
  const std::string& path() const { return path_; }
  // Open found the target to be standard output.
  bool is_standard_output() const { return standard_output_; }

 private:
  std::string path_;       // as given, for messages
  std::string target_;     // symbolic links resolved
  std::string temporary_;  // empty when none exists
  int fd_ = -1;
  bool standard_output_ = false;  // fd_ is standard output's, not ours
  Status failed_;  // the first failure of Write
};

// True when `path` names the file open as this process's standard output
// (the same device and inode as descriptor 1, links followed), whatever its
// kind: a regular file, a pipe, a terminal. False on Windows.
bool NamesStandardOutput(const std::string& path);

// Opens, writes and commits in one call.
Status WriteOutputFile(const std::string& path, std::string_view bytes);

}  // namespace tavrin

#endif  // TAVRIN_KB_INCLUDE_TAVRIN_OUTPUT_FILE_H_
