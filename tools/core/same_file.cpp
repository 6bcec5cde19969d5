/*
 * Looks up the output once, then compares its file identity with each input in turn and words a
 * message for the first match. An output or input that cannot be looked up, or is not a regular
 * file, never matches.
 */
#include "same_file.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavrin::tools {
namespace {

#if !defined(_WIN32)
// The regular file `path` names (`standard` for "-"), links followed.
bool RegularFileOf(const std::string& path, int standard, struct stat* info) {
  // Asking the open descriptor finds the file behind a shell redirection, for which no path is
  // known.
  const int got = path == "-" ? ::fstat(standard, info)
                              : ::stat(path.c_str(), info);
  return got == 0 && S_ISREG(info->st_mode);
}
#endif

}  // namespace

std::string OutputIsAnInput(const NamedFile& output,
                            const std::vector<NamedFile>& inputs) {
#if defined(_WIN32)
  (void)output;
  (void)inputs;
#else
  struct stat out;
  if (!RegularFileOf(output.path, STDOUT_FILENO, &out)) return {};
  for (const NamedFile& input : inputs) {
    struct stat in;
    if (!RegularFileOf(input.path, STDIN_FILENO, &in)) continue;
    // Inode numbers are unique only within one device, so both must agree.
    if (in.st_dev != out.st_dev || in.st_ino != out.st_ino) continue;
    const std::string in_name =
        input.path == "-" ? " (standard input)" : " '" + input.path + "'";
    const std::string out_name =
        output.path == "-" ? " (standard output)" : " '" + output.path + "'";
    return output.what + out_name + " is the same file as " + input.what +
           in_name + ": write the output to another file";
  }
#endif
  return {};
}

}  // namespace tavrin::tools
