// Every writer of an output file (the WordNet importer, the synset index,
// tavrin-ws eval --out, the knowledge-base generator) against what can go
// wrong around it: another writer of the same file, a full disk, and a
// target that is no regular file; and a knowledge base that is a FIFO.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "generator_cli.h"
#include "import_command.h"
#include "run_cli.h"
#include "scratch_dir.h"
#include "tavrin_kb.h"
#include "test_kb.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Import(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status =
      tavrin::tools::wordnet::RunImportWordnet(args, out, err);
  return {status, out.str(), err.str()};
}

Outcome Generate(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = tavrin::tools::RunKbGenerate(args, out, err);
  return {status, out.str(), err.str()};
}

Outcome Ws(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  const int status =
      tavrin::tools::ws::RunCli(args, {}, in, out, err);
  return {status, out.str(), err.str()};
}

class OutputFaults : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path(); }
  tavrin::testing::ScratchDir scratch_;

  std::string Path(const std::string& name) const {
    return (dir_ / name).string();
  }

  fs::path dir_;
};

// Fault 1. A writer that is halfway through a file of the name beside the
// target that the importer once used for itself: the import must neither
// take that file over nor be spoilt by the other writer's later bytes.
TEST_F(OutputFaults, ImportLeavesAnotherWritersTemporaryAlone) {
  const std::string out = Path("out.kb");
  ASSERT_EQ(Import({TAVRIN_WORDNET_FIXTURE, "-o", Path("reference.kb")}).status,
            0);
  const std::string reference = ReadFile(Path("reference.kb"));

  const std::string other = out + ".partial";
  const int fd = ::open(other.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "half of another import\n", 23), 23);
  const Outcome run = Import({TAVRIN_WORDNET_FIXTURE, "-o", out});
  ASSERT_EQ(run.status, 0) << run.err;
  // The other writer goes on writing where it was.
  ASSERT_EQ(::pwrite(fd, "HALF", 4, 0), 4);
  ::close(fd);

  EXPECT_EQ(ReadFile(out), reference);
  EXPECT_EQ(ReadFile(other), "HALF of another import\n");
}

// Fault 1. Two imports of different output to one file, at the same time,
// many times over: each succeeds, and what is left is one of them whole.
TEST_F(OutputFaults, ConcurrentImportsLeaveOneCompleteFile) {
  const std::string out = Path("out.kb");
  const std::vector<std::string> first = {TAVRIN_WORDNET_FIXTURE, "-o", out};
  const std::vector<std::string> second = {TAVRIN_WORDNET_FIXTURE, "-o", out,
                                           "--no-frames"};
  ASSERT_EQ(Import(first).status, 0);
  const std::string first_text = ReadFile(out);
  ASSERT_EQ(Import(second).status, 0);
  const std::string second_text = ReadFile(out);
  ASSERT_NE(first_text, second_text);

  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Outcome a, b;
    std::thread thread([&] { b = Import(second); });
    a = Import(first);
    thread.join();
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const std::string text = ReadFile(out);
    ASSERT_TRUE(text == first_text || text == second_text)
        << text.size() << " bytes";
    ASSERT_EQ(Names(dir_), std::vector<std::string>{"out.kb"});
  }
}

// Fault 2. The index writer must not replace a directory at its target (an
// empty one used to be removed and replaced without a word).
TEST_F(OutputFaults, IndexRefusesToReplaceADirectory) {
  ASSERT_TRUE(tavrin::kb::LoadText(tavrin_test::kTestKb, "t.kb").ok);
  const std::string index = Path("Tavrin_Synset.idx");
  fs::create_directory(index);
  const tavrin::kb::Status status =
      tavrin::kb::WriteSynsetIndex(index, nullptr);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message,
            index + ": a directory, expected a regular file to replace");
  EXPECT_TRUE(fs::is_directory(index));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"Tavrin_Synset.idx"});
}

// Fault 2. Index writers at the same time: every one succeeds and the index
// is there, whole, after every round. (A writer whose rename failed used to
// remove the index another had just put in place.)
TEST_F(OutputFaults, ConcurrentIndexWritersNeverLoseTheIndex) {
  ASSERT_TRUE(tavrin::kb::LoadText(tavrin_test::kTestKb, "t.kb").ok);
  const std::string index = Path("Tavrin_Synset.idx");
  const tavrin::kb::Status first = tavrin::kb::WriteSynsetIndex(index, nullptr);
  ASSERT_TRUE(first.ok) << first.message;
  const std::string expected = ReadFile(index);
  ASSERT_EQ(expected.size(), 12u * tavrin_test::kTestKbEntries);

  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> messages(4);
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
      writers.emplace_back([&, w] {
        messages[w] = tavrin::kb::WriteSynsetIndex(index, nullptr).message;
      });
    }
    for (std::thread& t : writers) t.join();
    ASSERT_EQ(messages, std::vector<std::string>(4));
    ASSERT_EQ(ReadFile(index), expected);
    ASSERT_EQ(Names(dir_), std::vector<std::string>{"Tavrin_Synset.idx"});
  }
}

// Fault 7. eval --out on a disk that fills up (a file size limit stands in
// for it): the earlier file stays whole.
TEST_F(OutputFaults, EvalOutOnAFullDiskKeepsTheEarlierFile) {
  const std::string kb = Path("t.kb");
  WriteFile(kb, tavrin_test::kTestKb);
  std::string dataset = "word1\tword2\tscore\n";
  for (int i = 0; i < 20; ++i) dataset += "doctor\tphysician\t9\ncar\tbus\t2\n";
  WriteFile(Path("rated.tsv"), dataset);
  const std::string out = Path("scores.tsv");
  const std::string earlier(1271, 'x');
  WriteFile(out, earlier);

  // Writes past 200 bytes of any file fail with EFBIG, as on a full disk.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Outcome run = Ws({"eval", Path("rated.tsv"), "--kb", kb, "--out", out});
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr(out));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(out), earlier);
  EXPECT_EQ(Names(dir_),
            (std::vector<std::string>{"rated.tsv", "scores.tsv", "t.kb"}));
}

// Fault 8. Targets that are no regular file: a link to standard output, a
// FIFO, a directory. Each writer refuses them and leaves them as they were.
TEST_F(OutputFaults, WritersRefuseTargetsThatAreNoRegularFile) {
  const std::string kb = Path("t.kb");
  WriteFile(kb, tavrin_test::kTestKb);
  WriteFile(Path("rated.tsv"), "doctor\tphysician\t9\ncar\tbus\t2\n");
  fs::create_directory(Path("dir"));
  // A device that is nobody's standard output (a name of standard output
  // is standard output, as CliMainTest shows).
  fs::create_symlink("/dev/zero", Path("device-link"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);

  using Writer = std::function<Outcome(const std::string&)>;
  const std::vector<std::pair<std::string, Writer>> writers = {
      {"importer",
       [](const std::string& target) {
         return Import({TAVRIN_WORDNET_FIXTURE, "-o", target});
       }},
      {"generator",
       [](const std::string& target) {
         return Generate({"--entries", "30", "--concepts", "60", "-o", target});
       }},
      {"eval --out",
       [&](const std::string& target) {
         return Ws({"eval", Path("rated.tsv"), "--kb", kb, "--out", target});
       }},
  };
  const struct {
    const char* name;
    const char* kind;
  } targets[] = {{"device-link", "a link to a device"},
                 {"fifo", "a FIFO"},
                 {"dir", "a directory"}};
  for (const auto& [writer_name, write] : writers) {
    for (const auto& target : targets) {
      SCOPED_TRACE(writer_name + " onto " + target.name);
      const Outcome run = write(Path(target.name));
      EXPECT_EQ(run.status, 1);
      EXPECT_THAT(run.err, HasSubstr(Path(target.name) + ": " + target.kind));
      EXPECT_THAT(run.err, HasSubstr("expected a regular file"));
    }
  }
  EXPECT_TRUE(fs::is_symlink(Path("device-link")));
  EXPECT_EQ(fs::read_symlink(Path("device-link")), "/dev/zero");
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_TRUE(fs::is_empty(Path("dir")));
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{
                             "device-link", "dir", "fifo", "rated.tsv", "t.kb"}));
}

// Fault 9, on the input side: a FIFO named as the knowledge base. The
// command must fail at once instead of waiting for a writer (a writer is let
// in after five seconds so that a blocked run still ends).
TEST_F(OutputFaults, KnowledgeBaseThatIsAFifoIsRefusedAtOnce) {
  const std::string fifo = Path("kb.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  Outcome run;
  std::thread command([&] {
    run = Ws({"info", "--kb", fifo});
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
  command.join();
  EXPECT_TRUE(in_time);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tavrin-ws: error: " + fifo +
                         ": a FIFO, expected a regular file\n");
}

}  // namespace

#endif  // !defined(_WIN32)
