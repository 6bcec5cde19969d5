// Inputs that are not regular files: the knowledge-base loader and the
// similarity library's index read refuse them at once, and keep what they
// had. A FIFO would otherwise block the reader until some writer came.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "kb_test_support.h"
#include "scratch_dir.h"

namespace tavrin::kb {
namespace {

using testing::Entry;

namespace fs = std::filesystem;

// Runs `call`; true when it returns within five seconds. Otherwise a writer
// opens and closes `fifo`, which lets a reader blocked in open() go on (it
// then reads an empty file), and the result is false.
template <typename Call>
bool ReturnsWithoutAWriter(const std::string& fifo, Call call) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    call();
    done = true;
  });
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const bool in_time = done;
  while (!done) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  worker.join();
  return in_time;
}

TEST(NonRegularInputTest, LoaderRefusesFifoDeviceAndDirectory) {
  const ::tavrin::testing::ScratchDir scratch;
  const ::tavrin::testing::CurrentDirectory in_scratch(scratch.path());
  ASSERT_EQ(::mkfifo("kb.fifo", 0600), 0);
  fs::create_directory("kb.dir");
  testing::MustLoad("concept kept\nentry keep n = kept\n");

  Status fifo;
  EXPECT_TRUE(ReturnsWithoutAWriter("kb.fifo", [&] { fifo = LoadFile("kb.fifo"); }));
  EXPECT_EQ(fifo.message, "kb.fifo: a FIFO, expected a regular file");

  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"/dev/null", "/dev/null: a device, expected a regular file"},
      {"kb.dir", "kb.dir: a directory, expected a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Status status = LoadFile(c.path);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, c.message);
  }
  // Nothing replaced what was loaded.
  EXPECT_EQ(FindEntries("keep").size(), 1u);
}

TEST(NonRegularInputTest, IndexReadRefusesFifoDeviceAndDirectory) {
  const ::tavrin::testing::ScratchDir scratch;
  const ::tavrin::testing::CurrentDirectory in_scratch(scratch.path());
  const Status loaded = LoadFile(TAVRIN_KB_TEST_DATA "/small.kb");
  ASSERT_TRUE(loaded.ok) << loaded.message;
  ASSERT_TRUE(WriteSynsetIndex("Tavrin_Synset.idx", nullptr).ok);
  CTAVRIN_WS_API api{};
  ASSERT_TRUE(api.Initial_SynsetIdx());
  const TAVRIN_ULONG doctor = Entry("doctor"), doctor_zh = Entry("医生");
  ASSERT_TRUE(api.Judge_Relation(doctor, doctor_zh, REL_SYNSET));

  // Each stands where the index was; none is read, and the tables of the
  // earlier load keep answering. /dev/zero would read as an index of zeros.
  const std::vector<std::string> kinds = {"fifo", "directory", "/dev/zero"};
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    fs::remove_all("Tavrin_Synset.idx");
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo("Tavrin_Synset.idx", 0600), 0);
    } else if (kind == "directory") {
      fs::create_directory("Tavrin_Synset.idx");
    } else {
      fs::create_symlink(kind, "Tavrin_Synset.idx");
    }
    bool result = true;
    EXPECT_TRUE(ReturnsWithoutAWriter(
        "Tavrin_Synset.idx", [&] { result = api.Initial_SynsetIdx(); }));
    EXPECT_FALSE(result);
    EXPECT_TRUE(api.Judge_Relation(doctor, doctor_zh, REL_SYNSET));
  }
}

}  // namespace
}  // namespace tavrin::kb

#endif  // !defined(_WIN32)
