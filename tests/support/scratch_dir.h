// scratch_dir.h - the one scratch-directory helper of the tests, and small
// file helpers around it.
//
//   ScratchDir dir;                          // made fresh, removed at the end
//   const std::string kb = dir.Write("kb/t.kb", text);
//   CurrentDirectory in(dir.path());         // the similarity library reads
//                                            // its index from the current one
#ifndef TAVRIN_TESTS_SUPPORT_SCRATCH_DIR_H_
#define TAVRIN_TESTS_SUPPORT_SCRATCH_DIR_H_

#include <filesystem>
#include <string>
#include <vector>

namespace tavrin::testing {

// A new, empty directory under the system's temporary directory (TMPDIR on
// POSIX, %TEMP% on Windows), named after the running test and unique within
// the machine; removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `text` to path()/name (making the directories on the way) and
  // returns the full path.
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// Makes `dir` the current directory while the object lives, then returns to
// the one before. Throws when the first change fails and aborts when the
// second does, so a test cannot go on in the wrong directory.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& dir);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Splits text into lines (without their "\n").
std::vector<std::string> Lines(const std::string& text);

}  // namespace tavrin::testing

#endif  // TAVRIN_TESTS_SUPPORT_SCRATCH_DIR_H_
