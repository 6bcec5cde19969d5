// The one writer of output files: what replacing keeps (the mode, a link),
// and that nothing is left behind when a file is not committed.
#include "tavrin_output_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

// Lists everything in the current directory, so a temporary left there shows up. Sorted, because
// directory_iterator gives no fixed order.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The mask keeps the permission, set-id and sticky bits and drops the file type, so results
// compare directly with values such as 0640.
mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(OutputFileTest, ReplacesWholeAndKeepsTheMode) {
  testing::ScratchDir scratch;
  // Declared after `scratch`, so it is destroyed first; the relative names below all depend on it.
  testing::CurrentDirectory in_scratch(scratch.path());
  // The unnamed stream closes at the end of the statement, so "old" is on disk before the mode is
  // set and the file opened.
  std::ofstream("out.txt") << "old";
  // 0640 differs from the 0644 that a new file gets under umask 022, so a kept mode can be told
  // from a fresh one.
  ASSERT_EQ(::chmod("out.txt", 0640), 0);
  OutputFile file;
  ASSERT_TRUE(file.Open("out.txt").ok);
  ASSERT_TRUE(file.Write("new ").ok);
  // Until the commit, readers see the old file.
  EXPECT_EQ(ReadFile("out.txt"), "old");
  ASSERT_TRUE(file.Write("text").ok);
  ASSERT_TRUE(file.Commit().ok);
  EXPECT_EQ(ReadFile("out.txt"), "new text");
  EXPECT_EQ(ModeOf("out.txt"), 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"out.txt"});

  // A new file gets the mode the umask gives any new file.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(WriteOutputFile("fresh.txt", "x").ok);
  ::umask(mask);
  // 0666 without the bits of 022 is 0644, whatever umask the process started with.
  EXPECT_EQ(ModeOf("fresh.txt"), 0644u);
}

TEST(OutputFileTest, LinkToARegularFileStaysALink) {
  testing::ScratchDir scratch;
  testing::CurrentDirectory in_scratch(scratch.path());
  fs::create_directory("real");
  std::ofstream("real/data.kb") << "old";
  fs::create_symlink("real/data.kb", "link.kb");
  ASSERT_TRUE(WriteOutputFile("link.kb", "new").ok);
  // Renaming a new file over link.kb would pass a check of the contents read through the link but
  // fail here, since is_symlink looks at the link itself.
  EXPECT_TRUE(fs::is_symlink("link.kb"));
  EXPECT_EQ(ReadFile("real/data.kb"), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.kb", "real"}));

  // The target does not exist, so there is no regular file to replace; the write must fail and
  // name the link.
  fs::create_symlink("missing.kb", "dangling.kb");
  const Status dangling = WriteOutputFile("dangling.kb", "x");
  EXPECT_FALSE(dangling.ok);
  EXPECT_EQ(dangling.message,
            "dangling.kb: a symbolic link to nothing, expected a regular "
            "file to replace");
}

TEST(OutputFileTest, UncommittedFileLeavesTheTargetAndNoTemporary) {
  testing::ScratchDir scratch;
  testing::CurrentDirectory in_scratch(scratch.path());
  std::ofstream("out.txt") << "old";
  {
    // Neither Commit nor Discard is called, so the end of this scope leaves the cleanup to the
    // destructor.
    OutputFile file;
    ASSERT_TRUE(file.Open("out.txt").ok);
    ASSERT_TRUE(file.Write("half").ok);
    EXPECT_EQ(Names().size(), 2u);  // the target and the temporary
  }
  {
    OutputFile file;
    ASSERT_TRUE(file.Open("out.txt").ok);
    ASSERT_TRUE(file.Write("half").ok);
    file.Discard();
    // After Discard there is nothing left to commit, yet the error still names the path given to
    // Open.
    const Status late = file.Commit();
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.message, "out.txt: not open for writing");
  }
  // Checked after both scopes, so it covers the destructor and Discard together.
  EXPECT_EQ(ReadFile("out.txt"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"out.txt"});

  const Status empty = WriteOutputFile("", "x");
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.message, "empty output path, expected a file name");
}

// Targets that are no regular file, and directories that cannot take the
// temporary, are refused at Open with a message naming the path, and leave
// nothing behind.
TEST(OutputFileTest, TargetsThatCannotBeReplacedAreRefusedByName) {
  testing::ScratchDir scratch;
  testing::CurrentDirectory in_scratch(scratch.path());
  fs::create_directory("dir");
  fs::create_symlink("dir", "dir-link");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"dir", "dir: a directory, expected a regular file to replace"},
      {"dir-link",
       "dir-link: a link to a directory, expected a regular file to replace"},
      {"pipe", "pipe: a FIFO, expected a regular file to replace"},
      {"missing/out.kb",
       "missing/out.kb: cannot create a file in 'missing': No such file or "
       "directory"},
      {"dir/sub/out.kb",
       "dir/sub/out.kb: cannot create a file in 'dir/sub': No such file or "
       "directory"},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    OutputFile file;
    const Status opened = file.Open(path);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.message, message);
    EXPECT_FALSE(file.is_standard_output());
    const Status written = file.Write("x");
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.message, path + ": not open for writing");
    EXPECT_EQ(WriteOutputFile(path, "x").message, message);
  }
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"dir", "dir-link", "pipe"}));
  EXPECT_TRUE(fs::is_empty("dir"));
}

// A file opened into a directory by its path lands there, not in the
// current directory, and a bare name lands in the current one.
TEST(OutputFileTest, TemporaryAndTargetStayInTheTargetsDirectory) {
  testing::ScratchDir scratch;
  testing::CurrentDirectory in_scratch(scratch.path());
  fs::create_directory("sub");
  OutputFile file;
  ASSERT_TRUE(file.Open("sub/out.kb").ok);
  EXPECT_EQ(file.path(), "sub/out.kb");
  ASSERT_TRUE(file.Write("abc").ok);
  std::vector<std::string> inside;
  for (const auto& entry : fs::directory_iterator("sub")) {
    inside.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].rfind(".out.kb.", 0), 0u) << inside[0];
  EXPECT_EQ(inside[0].size(), std::string(".out.kb.").size() + 8 + 4);
  EXPECT_EQ(inside[0].substr(inside[0].size() - 4), ".tmp");
  ASSERT_TRUE(file.Commit().ok);
  EXPECT_EQ(ReadFile("sub/out.kb"), "abc");
  EXPECT_EQ(Names(), std::vector<std::string>{"sub"});
  // A second commit has nothing left to commit.
  EXPECT_EQ(file.Commit().message, "sub/out.kb: not open for writing");
  EXPECT_EQ(ReadFile("sub/out.kb"), "abc");
}

// Something put at the target between Open and Commit is looked at again:
// a directory there is refused, and the temporary goes.
TEST(OutputFileTest, TargetReplacedByADirectoryBeforeTheCommitIsRefused) {
  testing::ScratchDir scratch;
  testing::CurrentDirectory in_scratch(scratch.path());
  OutputFile file;
  ASSERT_TRUE(file.Open("out.txt").ok);
  ASSERT_TRUE(file.Write("text").ok);
  fs::create_directory("out.txt");
  const Status committed = file.Commit();
  EXPECT_FALSE(committed.ok);
  EXPECT_EQ(committed.message,
            "out.txt: a directory, expected a regular file to replace");
  EXPECT_TRUE(fs::is_directory("out.txt"));
  EXPECT_EQ(Names(), std::vector<std::string>{"out.txt"});
}

// Standard output saved aside and put back, whatever the test does between.
class StandardOutputAside {
 public:
  explicit StandardOutputAside(int replacement) : saved_(::dup(1)) {
    ::fflush(stdout);
    ::dup2(replacement, 1);
  }
  ~StandardOutputAside() {
    ::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
  }

 private:
  int saved_;
};

// A target that is standard output (`tool -o /dev/stdout`, or the very file
// the shell redirected it to) is written as it comes, through descriptor 1:
// replacing the file would take it from under whoever opened it.
TEST(OutputFileTest, StandardOutputIsWrittenInPlaceNotReplaced) {
  testing::ScratchDir scratch;
  testing::CurrentDirectory in_scratch(scratch.path());
  std::ofstream("log.txt") << "before\n";
  const int log = ::open("log.txt", O_WRONLY | O_APPEND);
  ASSERT_GE(log, 0);
  Status opened, first, second, committed;
  bool standard = false;
  bool names = false, names_other = true, names_empty = true;
  {
    StandardOutputAside aside(log);
    names = NamesStandardOutput("log.txt");
    std::ofstream("other.txt") << "x";
    names_other = NamesStandardOutput("other.txt");
    names_empty = NamesStandardOutput("");
    OutputFile file;
    opened = file.Open("log.txt");
    standard = file.is_standard_output();
    first = file.Write("one ");
    second = file.Write("two\n");
    committed = file.Commit();
  }
  ::close(log);
  EXPECT_TRUE(names);
  EXPECT_FALSE(names_other);
  EXPECT_FALSE(names_empty);
  EXPECT_TRUE(opened.ok) << opened.message;
  EXPECT_TRUE(standard);
  EXPECT_TRUE(first.ok);
  EXPECT_TRUE(second.ok);
  EXPECT_TRUE(committed.ok) << committed.message;
  EXPECT_EQ(ReadFile("log.txt"), "before\none two\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"log.txt", "other.txt"}));
  // Descriptor 1 is still open: the writer does not close what it was lent.
  EXPECT_NE(::fcntl(1, F_GETFD), -1);
}

// A write that fails keeps its reason, every later write and the commit
// report the same, and nothing is replaced.
TEST(OutputFileTest, AFailedWriteIsReportedByEveryLaterCall) {
  testing::ScratchDir scratch;
  testing::CurrentDirectory in_scratch(scratch.path());
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  Status opened, first, second, committed;
  {
    StandardOutputAside aside(full);
    OutputFile file;
    opened = file.Open("/dev/stdout");
    first = file.Write("x");
    second = file.Write("y");
    committed = file.Commit();
  }
  ::close(full);
  EXPECT_TRUE(opened.ok) << opened.message;
  const std::string reason =
      "/dev/stdout: cannot write: No space left on device";
  EXPECT_EQ(first.message, reason);
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(second.message, reason);
  EXPECT_FALSE(committed.ok);
  EXPECT_EQ(committed.message, reason);
}

// With standard input closed, the next file opened gets descriptor 0: the
// writer must take it like any other.
TEST(OutputFileTest, WritesWhenTheTemporaryGetsDescriptorZero) {
  testing::ScratchDir scratch;
  testing::CurrentDirectory in_scratch(scratch.path());
  const int saved = ::dup(0);
  ASSERT_GE(saved, 0);
  ::close(0);
  Status opened, written, committed;
  {
    OutputFile file;
    opened = file.Open("out.txt");
    written = file.Write("zero");
    committed = file.Commit();
  }
  const Status whole = WriteOutputFile("whole.txt", "again");
  ::dup2(saved, 0);
  ::close(saved);
  EXPECT_TRUE(opened.ok) << opened.message;
  EXPECT_TRUE(written.ok) << written.message;
  EXPECT_TRUE(committed.ok) << committed.message;
  EXPECT_TRUE(whole.ok) << whole.message;
  EXPECT_EQ(ReadFile("out.txt"), "zero");
  EXPECT_EQ(ReadFile("whole.txt"), "again");
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.txt", "whole.txt"}));
}

}  // namespace
}  // namespace tavrin

#endif  // !defined(_WIN32)
