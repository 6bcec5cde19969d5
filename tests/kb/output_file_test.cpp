// The one writer of output files: what replacing keeps (the mode, a link),
// and that nothing is left behind when a file is not committed.
#include "tavrin_output_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

}  // namespace
}  // namespace tavrin

#endif  // !defined(_WIN32)
