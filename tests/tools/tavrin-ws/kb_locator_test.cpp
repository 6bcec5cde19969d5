// Which knowledge base a run picks.
#include "kb_locator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scratch_dir.h"

namespace tavrin::tools::ws {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Lays out an installation root in a scratch directory. Only bin/ is created up front:
// Executable() names a program that does not exist, so the candidates have to follow from its path
// alone.
class KbLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_.path();
    fs::create_directories(root_ / "bin");
  }

  tavrin::testing::ScratchDir scratch_;

  // An installed layout: <root>/bin/tavrin-ws, <root>/share/tavrin/*.kb
  fs::path InstallBundledKb() {
    // Calling this again rewrites the same file and returns the same path, so tests also use it to
    // get the expected value.
    const fs::path kb = root_ / "share" / "tavrin" / kBundledKbName;
    fs::create_directories(kb.parent_path());
    std::ofstream(kb) << "# empty\n";
    return kb;
  }
  std::string Executable() const {
    return (root_ / "bin" / "tavrin-ws").string();
  }
  std::vector<std::string> Candidates() const {
    return BundledKbCandidates(Executable());
  }

  fs::path root_;
};

// Neither a.kb nor b.kb is created, so a path named by option or variable must be accepted without
// a search for the file.
TEST_F(KbLocatorTest, OptionBeatsVariableBeatsBundled) {
  InstallBundledKb();
  std::string path;
  ASSERT_TRUE(ResolveKbPath("a.kb", "b.kb", Candidates(), &path).ok);
  EXPECT_EQ(path, "a.kb");
  ASSERT_TRUE(ResolveKbPath(std::nullopt, "b.kb", Candidates(), &path).ok);
  EXPECT_EQ(path, "b.kb");
  // An empty variable counts as unset.
  ASSERT_TRUE(ResolveKbPath(std::nullopt, "", Candidates(), &path).ok);
  EXPECT_EQ(fs::path(path), InstallBundledKb());
}

// The candidates are computed before the file is installed, so the list must not depend on what
// exists. Comparing as fs::path ignores differences such as doubled separators.
TEST_F(KbLocatorTest, InstalledDataBesideTheProgramComesFirst) {
  const std::vector<std::string> candidates = BundledKbCandidates(Executable());
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(fs::path(candidates[0]), InstallBundledKb());
  // The source tree's data/ is among the fall-backs.
  bool has_source = false;
  // Looks through the whole list, so the position of the source tree's entry is left open.
  for (const std::string& c : candidates) {
    has_source |= fs::path(c).filename() == "tavrin-sample.kb" &&
                  fs::path(c).parent_path().filename() == "data";
  }
  EXPECT_TRUE(has_source);
}

// The absent path on both sides of the real one shows that the search passes over a missing file
// and stops at the first hit.
TEST_F(KbLocatorTest, TakesTheFirstCandidateThatExists) {
  const std::string kb = InstallBundledKb().string();
  const std::string absent = (root_ / "absent.kb").string();
  std::string path;
  ASSERT_TRUE(
      ResolveKbPath(std::nullopt, std::nullopt, {absent, kb, absent}, &path)
          .ok);
  EXPECT_EQ(path, kb);
  // A directory of that name is no knowledge base.
  fs::create_directories(root_ / "dir.kb");
  const std::string dir = (root_ / "dir.kb").string();
  ASSERT_TRUE(ResolveKbPath(std::nullopt, std::nullopt, {dir, kb}, &path).ok);
  EXPECT_EQ(path, kb);
}

// Neither directory is created. The message must list the candidates in the order they were tried,
// joined by a comma and a space.
TEST_F(KbLocatorTest, MissingBundledKbSaysWhereItLooked) {
  const std::string a = (root_ / "a" / kBundledKbName).string();
  const std::string b = (root_ / "b" / kBundledKbName).string();
  std::string path;
  const Status status =
      ResolveKbPath(std::nullopt, std::nullopt, {a, b}, &path);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message,
            "the bundled knowledge base tavrin-sample.kb was not found "
            "(looked in: " +
                a + ", " + b + "); name one with --kb FILE or TAVRIN_KB");
}

}  // namespace
}  // namespace tavrin::tools::ws

namespace tavrin::tools::ws {
namespace {

// The program's own path, from which the bundled knowledge base is sought:
// on Linux the running file itself, whatever argv[0] says (a bare name
// found through PATH, or nothing); elsewhere argv[0] made absolute, and
// nothing for a bare name.
TEST(ExecutablePathTest, TheRunningProgramOrItsArgumentMadeAbsolute) {
#if defined(__linux__)
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  for (const char* argv0 : {"tavrin-ws", "", "bin/tavrin-ws"}) {
    EXPECT_EQ(ExecutablePath(argv0), self) << argv0;
  }
  EXPECT_EQ(ExecutablePath(nullptr), self);
#else
  EXPECT_EQ(ExecutablePath("tavrin-ws"), "");
  EXPECT_EQ(ExecutablePath(""), "");
  EXPECT_EQ(ExecutablePath(nullptr), "");
  EXPECT_EQ(ExecutablePath("bin/tavrin-ws"),
            fs::absolute("bin/tavrin-ws").string());
#endif
}

}  // namespace
}  // namespace tavrin::tools::ws
