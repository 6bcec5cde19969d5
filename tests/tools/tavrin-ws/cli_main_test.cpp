// What only main() and the process do, on the built executable: arguments
// and the environment reach RunCli, the bundled knowledge base is found from
// the program's own place, standard error on a terminal gets progress, and a
// full standard output is a failure. Everything else runs in-process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli_runner.h"
#include "test_kb.h"

namespace tavrin_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

TEST(CliMainTest, HelpAndUsageErrorsWithTheirExitStatus) {
  RunSpec help({"--help"});
  help.env["TAVRIN_KB"] = "/nonexistent/kb";  // help never loads it
  RunResult r = RunTavrinWsProcess(help);
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, StartsWith("usage: tavrin-ws COMMAND"));
  EXPECT_THAT(r.err, IsEmpty());

  r = RunTavrinWsProcess({"simm", "car", "bus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.out, IsEmpty());
  EXPECT_THAT(r.err, StartsWith("tavrin-ws: error: unknown command 'simm'; "
                                 "did you mean 'sim'?\n"));
}

TEST(CliMainTest, FindsTheBundledKnowledgeBaseByItself) {
  if (!std::filesystem::exists(TAVRIN_BUNDLED_KB)) {
    GTEST_SKIP() << "no bundled knowledge base at " << TAVRIN_BUNDLED_KB;
  }
  const RunResult r = RunTavrinWsProcess({"sim", "car", "automobile"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000\tcar@1\tautomobile@1\n");
}

// Standard input is tied to standard output in a process: reading it from
// the pair stream's reading thread flushed standard output while the
// writing thread wrote to it, and lines came out torn or twice. In-process
// streams are not tied, so only the executable shows it.
TEST(CliMainTest, PairsFromAPipeComeOutWholeOnManyThreads) {
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const char* words[] = {"car", "bus", "doctor", "physician", "bank", "狗"};
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    input += std::string(words[i % 6]) + "\t" + words[(i * 7 + 1) % 6] + "\n";
  }
  RunSpec one({"--kb", kb, "pairs", "-j", "1"}, input);
  const RunResult expected = RunTavrinWsProcess(one);
  ASSERT_EQ(expected.status, 0) << expected.err;
  ASSERT_EQ(std::count(expected.out.begin(), expected.out.end(), '\n'), 3000);
  for (int round = 0; round < 5; ++round) {
    RunSpec many({"--kb", kb, "pairs", "-j", "4"}, input);
    const RunResult r = RunTavrinWsProcess(many);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out, expected.out) << "round " << round;
  }
}

// Under an address-space limit only so many threads get a stack: asked for
// more, the commands score on those they get, and with too little memory
// even for one they fail with a message, never abort. The sanitizers
// reserve more address space than any such limit allows.
TEST(CliMainTest, ThreadsTheSystemCannotGiveAreDoneWithout) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "address-space limits do not work under the sanitizers";
#else
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::string rated = dir.Write("rated.tsv", "car\tbus\t3\n");
  std::string input;
  for (int i = 0; i < 200; ++i) input += "car\tbus\ndoctor\tphysician\n";
  const std::vector<std::vector<std::string>> commands = {
      {"pairs", "-j", "1024"},
      {"neighbors", "car", "-j", "1024"},
      {"eval", rated, "-j", "1024"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0]);
    std::vector<std::string> args = {"--kb", kb};
    args.insert(args.end(), command.begin(), command.end());
    RunSpec plain(args, input);
    const RunResult expected = RunTavrinWsProcess(plain);
    ASSERT_EQ(expected.status, 0) << expected.err;
    // About 3 GB: a few hundred stacks of 8 MB.
    RunSpec limited(args, input);
    limited.address_space_kib = 3000000;
    const RunResult r = RunTavrinWsProcess(limited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected.out);
  }
  // Room for the program, not for a thread's stack besides.
  RunSpec starved({"--kb", kb, "pairs", "-j", "4"}, input);
  starved.address_space_kib = 16000;
  const RunResult r = RunTavrinWsProcess(starved);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, StartsWith("tavrin-ws: error: "));
  EXPECT_THAT(r.err, HasSubstr("out of memory"));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // Between the two, whatever runs short first (a stack, a scorer's
  // tables, the load), each run answers in full or fails in one line.
  for (const std::vector<std::string>& command : commands) {
    std::vector<std::string> args = {"--kb", kb};
    args.insert(args.end(), command.begin(), command.end());
    args.back() = "4";
    const RunResult expected = RunTavrinWsProcess(RunSpec(args, input));
    for (unsigned long kib = 18000; kib <= 60000; kib += 3000) {
      SCOPED_TRACE(command[0] + " under " + std::to_string(kib) + " KiB");
      RunSpec spec(args, input);
      spec.address_space_kib = kib;
      const RunResult run = RunTavrinWsProcess(spec);
      if (run.status == 0) {
        EXPECT_EQ(run.out, expected.out);
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, StartsWith("tavrin-ws: error: "));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
            << run.err;
      }
    }
  }
#endif
}

// Running out of memory after the load (building the synset index of a
// large image, here) is "out of memory", one line and status 1, never the
// name of a C++ exception. Limits from where the program cannot start to
// where it answers, since where each allocation fails moves with the build.
TEST(CliMainTest, RunningOutOfMemoryIsNamedSo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "address-space limits do not work under the sanitizers";
#else
  ScratchDir dir;
  const std::string kb = (dir.path() / "large.kb").string();
  const std::string image = (dir.path() / "large.tkb").string();
  RunSpec generate({"--entries", "100000", "-o", kb});
  generate.program = TAVRIN_KB_GENERATE_EXE;
  ASSERT_EQ(RunTavrinWsProcess(generate).status, 0);
  ASSERT_EQ(RunTavrinWsProcess({"--kb", kb, "compile", image}).status, 0);
  int answered = 0, out_of_memory = 0;
  for (unsigned long kib = 20000; kib <= 120000; kib += 2000) {
    SCOPED_TRACE(kib);
    std::filesystem::remove(image + ".synset.idx");
    RunSpec rel({"--kb", image, "rel", "w1", "w2"});
    rel.address_space_kib = kib;
    const RunResult r = RunTavrinWsProcess(rel);
    if (r.status == 0) {
      ++answered;
      continue;
    }
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("out of memory")) << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("std::"))) << r.err;
    out_of_memory += r.err == "tavrin-ws: error: out of memory\n";
  }
  EXPECT_GT(answered, 0);
  EXPECT_GT(out_of_memory, 0) << "no limit failed after the load";
#endif
}

// An output reaches the disk before it takes the target's name, and the
// rename is made durable after: the temporary is synced, then renamed onto
// the target, then its directory synced. Otherwise a crash soon after could
// leave the target naming a file whose data never reached the disk. The
// calls are logged in order by a library preloaded into the program.
TEST(CliMainTest, AnOutputIsSyncedBeforeItIsRenamedIntoPlace) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a preloaded library cannot come before the sanitizers'";
#else
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::string rated = dir.Write("rated.tsv", "car\tbus\t3\n");
  const std::string real_dir = std::filesystem::canonical(dir.path()).string();
  const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
      {{"--kb", kb, "compile", (dir.path() / "out.tkb").string()}, "out.tkb"},
      {{"--kb", kb, "eval", rated, "--out", (dir.path() / "scores.tsv").string()},
       "scores.tsv"},
      {{"--kb", kb, "index"}, "test.kb.synset.idx"},
  };
  for (const auto& [args, name] : runs) {
    SCOPED_TRACE(name);
    const std::string log = (dir.path() / (name + ".log")).string();
    RunSpec spec(args);
    spec.env["LD_PRELOAD"] = TAVRIN_SYSCALL_LOG_SHIM;
    spec.env["TAVRIN_SYSCALL_LOG"] = log;
    const RunResult r = RunTavrinWsProcess(spec);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(log);
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    const std::string target = real_dir + "/" + name;
    std::size_t renamed = calls.size();
    std::string temporary;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const std::string suffix = " " + target;
      if (calls[i].rfind("rename ", 0) == 0 && calls[i].size() > suffix.size() &&
          calls[i].compare(calls[i].size() - suffix.size(), suffix.size(),
                           suffix) == 0) {
        renamed = i;
        temporary = calls[i].substr(7, calls[i].size() - 7 - suffix.size());
      }
    }
    ASSERT_LT(renamed, calls.size()) << "no rename onto " << target;
    EXPECT_NE(temporary, target);
    const auto at = [&](const std::string& call) {
      return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    EXPECT_LT(at("fsync " + temporary), static_cast<std::ptrdiff_t>(renamed))
        << "the temporary is synced before the rename";
    const auto dir_synced =
        std::find(calls.begin() + static_cast<std::ptrdiff_t>(renamed),
                  calls.end(), "fsync " + real_dir);
    EXPECT_NE(dir_synced, calls.end()) << "the directory is synced after";
  }
#endif
}

// A program that writes a pair into a pipe and waits for its score gets it
// before it sends the next: pairs reads in chunks, but hands over the whole
// lines at hand whenever the input would wait. A line written in two parts
// is answered once whole; the end of the input ends the run.
TEST(CliMainTest, PairsAnswersEachLineOfAPipeBeforeTheNextIsSent) {
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::vector<std::string> pieces = {"word1\tword2\n", "car\tbus\n",
                                           "\r\n", "doctor\t", "physician\n",
                                           "zebra\tcar\n"};
  std::string whole;
  for (const std::string& piece : pieces) whole += piece;
  const RunResult expected =
      RunTavrinWsProcess(RunSpec({"--kb", kb, "pairs", "-j", "4"}, whole));
  ASSERT_EQ(expected.status, 0) << expected.err;
  const std::vector<std::string> answers = Lines(expected.out);
  ASSERT_EQ(answers.size(), 5u);

  int to_child[2], from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (dup2(to_child[0], 0) < 0 || dup2(from_child[1], 1) < 0) _exit(126);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) {
      close(fd);
    }
    execl(TAVRIN_WS_EXE, TAVRIN_WS_EXE, "--kb", kb.c_str(), "pairs", "-j",
          "4", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  std::string pending;  // read, not yet taken as a line
  // The child's next output line, waiting for it at most ten seconds.
  const auto next_line = [&]() -> std::optional<std::string> {
    while (pending.find('\n') == std::string::npos) {
      pollfd ready = {from_child[0], POLLIN, 0};
      if (poll(&ready, 1, 10000) != 1) return std::nullopt;
      char buffer[256];
      const ssize_t n = read(from_child[0], buffer, sizeof buffer);
      if (n <= 0) return std::nullopt;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t end = pending.find('\n');
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    return line;
  };
  std::size_t answered = 0;
  for (const std::string& piece : pieces) {
    ASSERT_EQ(write(to_child[1], piece.data(), piece.size()),
              static_cast<ssize_t>(piece.size()));
    if (piece.back() != '\n') continue;  // the rest of the line follows
    const std::optional<std::string> line = next_line();
    ASSERT_TRUE(line.has_value()) << "no answer to " << piece;
    EXPECT_EQ(*line, answers[answered++]);
  }
  close(to_child[1]);
  EXPECT_EQ(next_line(), std::nullopt);  // the end, nothing more
  close(from_child[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(answered, answers.size());
}

// The importer with the Chinese wordnets converts spellings on threads of
// its own: under any address-space limit it writes its file or fails in one
// line, never aborts (a thread that could not start, or OpenCC running out
// of memory on one, ended in std::terminate).
TEST(CliMainTest, TheBilingualImportUnderMemoryLimitsEndsInOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "address-space limits do not work under the sanitizers";
#else
  ScratchDir dir;
  const std::string out = (dir.path() / "bilingual.kb").string();
  bool wrote = false;
  for (unsigned long kib = 10000; kib <= 260000; kib += 25000) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    RunSpec spec({TAVRIN_WORDNET_FIXTURE, "--chinese", TAVRIN_CHINESE_FIXTURE,
                  "-o", out});
    spec.program = TAVRIN_IMPORT_EXE;
    spec.address_space_kib = kib;
    const RunResult r = RunTavrinWsProcess(spec);
    if (r.status == 0) {
      wrote = true;
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, StartsWith("tavrin-import-wordnet: error: "));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_TRUE(wrote) << "no limit up to 260,000 KiB was enough";
#endif
}

// An output named by a name of the file the shell opened as standard
// output is standard output: `{ echo before; tavrin-ws eval r.tsv --out
// /dev/stdout; } >> log` appends, as `--out -` does, instead of renaming a
// new file over the log (which lost what it held and everything written
// after). The same for compile and the importer's -o.
TEST(CliMainTest, NamesOfStandardOutputAreStandardOutput) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::string rated =
      dir.Write("rated.tsv", "car\tbus\t3\ndoctor\tphysician\t9\n");
  const fs::path log = dir.path() / "log";
  struct Writer {
    const char* name;
    std::optional<std::string> program;
    std::vector<std::string> args;  // the output's name follows
  };
  const std::vector<Writer> writers = {
      {"eval --out", std::nullopt, {"--kb", kb, "eval", rated, "--out"}},
      {"compile", std::nullopt, {"--kb", kb, "compile"}},
      {"importer -o", std::string(TAVRIN_IMPORT_EXE),
       {TAVRIN_WORDNET_FIXTURE, "-o"}},
  };
  for (const Writer& writer : writers) {
    // What the command writes to a file of its own.
    const std::string own = (dir.path() / "own").string();
    RunSpec reference(writer.args);
    reference.args.push_back(own);
    reference.program = writer.program;
    const RunResult written = RunTavrinWsProcess(reference);
    ASSERT_EQ(written.status, 0) << writer.name << ": " << written.err;
    std::string expected = ReadFile(own);
    ASSERT_FALSE(expected.empty());
    // eval prints its summary after the scores.
    if (std::string(writer.name) == "eval --out") expected += written.out;
    fs::remove(own);
    for (const std::string& name :
         {std::string("/dev/stdout"), std::string("/proc/self/fd/1"),
          std::string("symbolic link"), std::string("hard link")}) {
      SCOPED_TRACE(std::string(writer.name) + " " + name);
      fs::remove(log);
      fs::remove(dir.path() / "link");
      dir.Write("log", "before\n");
      std::string target = name;
      if (name == "symbolic link") {
        target = (dir.path() / "link").string();
        fs::create_symlink(log, target);
      } else if (name == "hard link") {
        target = (dir.path() / "link").string();
        fs::create_hard_link(log, target);
      }
      struct stat before;
      ASSERT_EQ(stat(log.c_str(), &before), 0);
      RunSpec spec(writer.args);
      spec.args.push_back(target);
      spec.program = writer.program;
      spec.stdout_path = log.string();
      spec.stdout_append = true;
      const RunResult r = RunTavrinWsProcess(spec);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(ReadFile(log.string()), "before\n" + expected);
      struct stat after;
      ASSERT_EQ(stat(log.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << "the log was replaced";
      // No temporary left beside it, and the summary went to standard
      // error where it would have mixed with the output.
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      std::vector<std::string> expected_names = {"log", "rated.tsv",
                                                 "test.kb"};
      if (name.find("link") != std::string::npos) {
        expected_names.insert(expected_names.begin(), "link");
      }
      EXPECT_EQ(names, expected_names);
      if (std::string(writer.name) != "eval --out") {
        EXPECT_THAT(r.err, HasSubstr("wrote "));
      }
    }
  }
}

// An output that is one of the command's inputs, by any name, is refused
// with a usage error before anything is written: `eval ds.tsv --out ds.tsv`
// replaced a dataset with extra columns by four, `compile --kb x.kb x.kb`
// the text by an image, and `pairs p.tsv >> p.tsv` read its own output.
TEST(CliMainTest, AnOutputThatIsAnInputIsRefused) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::string dataset_text = "car\tbus\t3\tnote\textra\n";
  const std::string pairs_text = "car\tbus\n";
  const std::string ds = dir.Write("ds.tsv", dataset_text);
  const std::string pairs = dir.Write("p.tsv", pairs_text);
  fs::create_symlink(ds, dir.path() / "ds-link");
  fs::create_hard_link(ds, dir.path() / "ds-hard");
  const std::string db = (dir.path() / "db").string();
  fs::copy(TAVRIN_WORDNET_FIXTURE, db);
  const std::string noun = db + "/data.noun";
  const std::string noun_text = ReadFile(noun);
  const std::string ds_link = (dir.path() / "ds-link").string();
  const std::string ds_hard = (dir.path() / "ds-hard").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string file;  // the input, which must stay as it was
    std::string text;
    bool program_is_importer = false;
    bool stdout_appends_to_file = false;
  };
  const std::vector<Case> cases = {
      {"eval --out the dataset", {"--kb", kb, "eval", ds, "--out", ds}, ds,
       dataset_text},
      {"eval --out a link to it", {"--kb", kb, "eval", ds, "--out", ds_link},
       ds, dataset_text},
      {"eval --out another name of it",
       {"--kb", kb, "eval", ds, "--out", ds_hard}, ds, dataset_text},
      {"eval --out the knowledge base", {"--kb", kb, "eval", ds, "--out", kb},
       kb, kTestKb},
      {"eval appending to the dataset", {"--kb", kb, "eval", ds_link}, ds,
       dataset_text, false, true},
      {"compile onto its knowledge base", {"--kb", kb, "compile", kb}, kb,
       kTestKb},
      {"pairs appending to its input", {"--kb", kb, "pairs", pairs}, pairs,
       pairs_text, false, true},
      {"importer -o a database file", {db, "-o", noun}, noun, noun_text, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSpec spec(c.args);
    if (c.program_is_importer) spec.program = TAVRIN_IMPORT_EXE;
    if (c.stdout_appends_to_file) {
      spec.stdout_path = c.file;
      spec.stdout_append = true;
    }
    const RunResult r = RunTavrinWsProcess(spec);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("is the same file as"));
    EXPECT_THAT(r.err, HasSubstr(": error: "));
    EXPECT_EQ(ReadFile(c.file), c.text);
  }
  // A device is no file to destroy: `pairs /dev/null > /dev/null` runs.
  RunSpec devices({"--kb", kb, "pairs", "/dev/null"});
  devices.stdout_path = "/dev/null";
  const RunResult quiet = RunTavrinWsProcess(devices);
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  // Named apart, the same commands run.
  EXPECT_EQ(RunTavrinWsProcess({"--kb", kb, "eval", ds, "--out",
                                (dir.path() / "scores.tsv").string()})
                .status,
            0);
  EXPECT_EQ(RunTavrinWsProcess(
                {"--kb", kb, "compile", (dir.path() / "t.tkb").string()})
                .status,
            0);
}

TEST(CliMainTest, KnowledgeBaseFromTheEnvironmentUnlessTheOptionNamesOne) {
  ScratchDir dir;
  const std::string kb_ = dir.Write("test.kb", kTestKb);
  RunSpec spec({"sim", "car", "automobile"});
  spec.env["TAVRIN_KB"] = kb_;
  RunResult r = RunTavrinWsProcess(spec);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000\tcar@1\tautomobile@1\n");

  spec.env["TAVRIN_KB"] = (dir.path() / "absent.kb").string();
  spec.args = {"--kb", kb_, "sim", "car", "automobile"};
  r = RunTavrinWsProcess(spec);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000\tcar@1\tautomobile@1\n");
}

TEST(CliMainTest, ProgressOnlyWhenStandardErrorIsATerminal) {
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::string pairs = dir.Write("p.tsv", "car\tbus\nhot\tcold\n");
  const std::string rated = dir.Write("r.tsv", "car\tbus\t5\nhot\tcold\t1\n");
  // The last count, on a line of its own, once the run has ended.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"pairs", pairs},
        std::vector<std::string>{"eval", rated}}) {
    SCOPED_TRACE(command[0]);
    std::vector<std::string> args = {"--kb", kb};
    args.insert(args.end(), command.begin(), command.end());
    RunSpec spec(args);
    spec.err_on_terminal = true;
    const RunResult terminal = RunTavrinWsProcess(spec);
    EXPECT_EQ(terminal.status, 0);
    // (A terminal writes the line end as CR LF.)
    EXPECT_THAT(terminal.err, ::testing::EndsWith("scored 2 pairs\r\n"));
    EXPECT_FALSE(terminal.out.empty());
    // Not a terminal: nothing but the output.
    const RunResult file_err = RunTavrinWsProcess(args);
    EXPECT_EQ(file_err.status, 0);
    EXPECT_THAT(file_err.err, IsEmpty());
    EXPECT_EQ(file_err.out, terminal.out);
  }
}

TEST(CliMainTest, AnOutputThatCannotBeWrittenIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::string dataset = dir.Write("rated.tsv", "car\tbus\t5\n");
  // The reason is named, whichever thread wrote and however long ago the
  // write failed.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--kb", kb, "sim", "car", "bus"},
        std::vector<std::string>{"--help"},
        std::vector<std::string>{"--kb", kb, "pairs"},
        std::vector<std::string>{"--kb", kb, "eval", dataset},
        std::vector<std::string>{"--kb", kb, "eval", dataset, "--out", "-"},
        std::vector<std::string>{"--kb", kb, "neighbors", "car"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunSpec spec(args, "car\tbus\n");
    spec.stdout_path = "/dev/full";
    const RunResult r = RunTavrinWsProcess(spec);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tavrin-ws: error: cannot write standard output: No space left "
              "on device\n");
  }
}

}  // namespace
}  // namespace tavrin_test

#include <fstream>

namespace tavrin_test {
namespace {

namespace fs = std::filesystem;

std::string WithoutLine(std::string text, const std::string& line) {
  const std::size_t at = text.find(line + "\n");
  if (at != std::string::npos) text.erase(at, line.size() + 1);
  return text;
}

// An index is used only for the knowledge base it was built from: one of an
// older version of the file (same entry count, one synonym group fewer), one
// cut short, or one copied from another file is rebuilt before rel answers.
TEST(CliMainTest, AStaleOrForeignIndexIsRebuiltNeverUsed) {
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::string index = kb + ".synset.idx";
  RunResult r = RunTavrinWsProcess({"--kb", kb, "index"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote " + index + " (16 entries)\n");
  r = RunTavrinWsProcess({"--kb", kb, "rel", "doctor", "physician"});
  EXPECT_EQ(r.out, "synonym\tyes\tdoctor@1\tphysician@1\nantonym\tno\n"
                   "converse\tno\n");
  EXPECT_THAT(r.err, IsEmpty());

  // The same file without its doctor synonyms.
  const std::string edited =
      WithoutLine(kTestKb, "synonyms doctor physician 医生");
  ASSERT_NE(edited, kTestKb);
  dir.Write("test.kb", edited);
  r = RunTavrinWsProcess({"--kb", kb, "info"});
  EXPECT_THAT(r.out, HasSubstr("synset index\t" + index + " (stale: built "
                               "from another knowledge base or another "
                               "version of this one)\n"));
  r = RunTavrinWsProcess({"--kb", kb, "rel", "doctor", "physician"});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, StartsWith("synonym\tno\n"));
  EXPECT_EQ(r.err, "tavrin-ws: warning: the synset index was stale: built "
                   "from another knowledge base or another version of this "
                   "one; built '" + index + "'\n");
  // Rebuilt, it is used as it is.
  r = RunTavrinWsProcess({"--kb", kb, "rel", "doctor", "physician"});
  EXPECT_THAT(r.err, IsEmpty());

  // One byte changed, the size kept.
  {
    std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(20);
    const char byte = static_cast<char>(f.get() ^ 0x01);
    f.seekp(20);
    f.put(byte);
  }
  r = RunTavrinWsProcess({"--kb", kb, "rel", "doctor", "physician"});
  EXPECT_THAT(r.out, StartsWith("synonym\tno\n"));
  EXPECT_THAT(r.err, HasSubstr("stale: its bytes differ from its record"));

  // Cut short.
  fs::resize_file(index, 100);
  r = RunTavrinWsProcess({"--kb", kb, "rel", "hot", "cold"});
  EXPECT_THAT(r.out, HasSubstr("antonym\tyes\thot@1\tcold@1\n"));
  EXPECT_THAT(r.err, HasSubstr("stale: its bytes differ from its record"));

  // Another file's index under this file's name.
  const std::string other = dir.Write("other.kb", kTestKb);
  ASSERT_EQ(RunTavrinWsProcess({"--kb", other, "index"}).status, 0);
  fs::copy_file(other + ".synset.idx", index,
                fs::copy_options::overwrite_existing);
  fs::copy_file(other + ".synset.idx.sum", index + ".sum",
                fs::copy_options::overwrite_existing);
  r = RunTavrinWsProcess({"--kb", kb, "rel", "doctor", "physician"});
  EXPECT_THAT(r.out, StartsWith("synonym\tno\n"));
  EXPECT_THAT(r.err, HasSubstr("stale: built from another knowledge base"));

  // A FIFO in its place is neither waited on nor replaced: the index goes
  // to the cache.
  fs::remove(index);
  ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0);
  RunSpec fifo({"--kb", kb, "rel", "hot", "cold"});
  fifo.env["XDG_CACHE_HOME"] = (dir.path() / "cache").string();
  r = RunTavrinWsProcess(fifo);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("antonym\tyes\thot@1\tcold@1\n"));
  EXPECT_THAT(r.err, HasSubstr("stale: not a regular file; built '" +
                               (dir.path() / "cache" / "tavrin").string()));
}

// The index's record is read only as it is written, byte for byte: a record
// changed in any way is no record of the index, which is then stale for
// that reason (not taken for another knowledge base's) and rebuilt.
TEST(CliMainTest, AChangedIndexRecordIsNoRecord) {
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::string index = kb + ".synset.idx";
  ASSERT_EQ(RunTavrinWsProcess({"--kb", kb, "index"}).status, 0);
  std::string record;
  {
    std::ifstream in(index + ".sum", std::ios::binary);
    record.assign(std::istreambuf_iterator<char>(in),
                  std::istreambuf_iterator<char>());
  }
  const std::size_t count_at = record.find("\nentries 16\n");
  const std::size_t content_at = record.find("\ncontent ");
  ASSERT_NE(count_at, std::string::npos) << record;
  ASSERT_NE(content_at, std::string::npos) << record;
  const auto replaced = [&](std::size_t at, std::size_t size,
                            const std::string& with) {
    return std::string(record).replace(at, size, with);
  };
  std::string upper = record;
  for (std::size_t i = content_at + 9; i < content_at + 25; ++i) {
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  }
  std::string crlf;
  for (char c : record) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"an empty entry count", replaced(count_at, 12, "\nentries \n")},
      {"a leading zero", replaced(count_at, 12, "\nentries 016\n")},
      {"a letter in the count", replaced(count_at, 12, "\nentries 1x\n")},
      {"a count of twenty digits",
       replaced(count_at, 12, "\nentries 10000000000000000016\n")},
      {"upper-case hexadecimal", upper},
      {"a checksum a digit short", replaced(content_at + 9, 1, "")},
      {"a line more", record + "more\n"},
      {"no last line end", record.substr(0, record.size() - 1)},
      {"line ends of another system", crlf},
      {"another heading", "x" + record},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("test.kb.synset.idx.sum", c.text);
    const RunResult r = RunTavrinWsProcess({"--kb", kb, "info"});
    EXPECT_THAT(r.out, HasSubstr("synset index\t" + index +
                                 " (stale: no record of what it was built "
                                 "from (" + index + ".sum))\n"));
  }
  // The record as written makes it usable again.
  dir.Write("test.kb.synset.idx.sum", record);
  EXPECT_THAT(RunTavrinWsProcess({"--kb", kb, "info"}).out,
              HasSubstr("synset index\t" + index + " (present)\n"));
}

// A knowledge base in a directory the user cannot write (an installed share
// directory) keeps its index in the user's cache directory; with no cache
// either, rel still answers from an index built for the run.
TEST(CliMainTest, AReadOnlyDirectoryKeepsTheIndexInTheUserCache) {
  ScratchDir dir;
  const fs::path shared = dir.path() / "share";
  const fs::path cache = dir.path() / "cache";
  fs::create_directories(shared);
  fs::create_directories(cache);
  const std::string kb = (shared / "test.kb").string();
  { std::ofstream(kb) << kTestKb; }
  // Read-only for the program: as another user when the test runs as root.
  fs::permissions(dir.path(), fs::perms::others_exec | fs::perms::others_read,
                  fs::perm_options::add);
  fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_exec |
                              fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(cache, fs::perms::all);
  const std::optional<unsigned> other_user =
      geteuid() == 0 ? std::optional<unsigned>(65534) : std::nullopt;
  // The other user may not reach the build tree (a checkout in a private
  // directory): it runs a copy of the program and its libraries from here.
  const fs::path bin = dir.path() / "bin";
  if (other_user) {
    fs::create_directories(bin);
    for (const char* file :
         {TAVRIN_WS_EXE, TAVRIN_WS_API_LIBRARY, TAVRIN_KB_LIBRARY}) {
      fs::copy_file(file, bin / fs::path(file).filename());
    }
    fs::permissions(bin, fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
  }
  // Under the sanitizers the leak checker's suppressions must be in reach
  // too.
  std::string leak_options;
  if (const char* given = std::getenv("LSAN_OPTIONS"); given && other_user) {
    leak_options = given;
    const std::string key = "suppressions=";
    const std::size_t at = leak_options.find(key);
    if (at != std::string::npos) {
      const std::size_t from = at + key.size();
      const std::size_t to = leak_options.find(':', from);
      const std::string file = leak_options.substr(from, to - from);
      const fs::path copy = bin / "lsan.supp";
      fs::copy_file(file, copy);
      leak_options.replace(from, file.size(), copy.string());
    }
  }
  auto run = [&](std::vector<std::string> args, bool with_cache) {
    RunSpec spec(std::move(args));
    spec.uid = other_user;
    if (other_user) {
      spec.program = (bin / fs::path(TAVRIN_WS_EXE).filename()).string();
      spec.env["LD_LIBRARY_PATH"] = bin.string();
      spec.cwd = dir.path();  // rel comes back to it from the index's read
      if (!leak_options.empty()) spec.env["LSAN_OPTIONS"] = leak_options;
    }
    spec.env["XDG_CACHE_HOME"] = with_cache ? cache.string() : "";
    spec.env["HOME"] = with_cache ? cache.string() : "";
    return RunTavrinWsProcess(spec);
  };

  RunResult r = run({"--kb", kb, "index"}, true);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_THAT(r.out, StartsWith("wrote " + (cache / "tavrin").string() + "/"));
  const std::string index = r.out.substr(6, r.out.find(" (") - 6);
  EXPECT_THAT(index, ::testing::EndsWith("-test.kb.synset.idx"));
  EXPECT_TRUE(fs::exists(index + ".sum"));
  EXPECT_FALSE(fs::exists(kb + ".synset.idx"));
  r = run({"--kb", kb, "rel", "doctor", "physician"}, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, StartsWith("synonym\tyes\tdoctor@1\tphysician@1\n"));
  EXPECT_THAT(r.err, IsEmpty());
  r = run({"--kb", kb, "info"}, true);
  EXPECT_THAT(r.out, HasSubstr("synset index\t" + index + " (present)\n"));

  // Nowhere to keep one: answered all the same, with a warning.
  r = run({"--kb", kb, "rel", "hot", "cold"}, false);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("antonym\tyes\thot@1\tcold@1\n"));
  EXPECT_THAT(r.err, HasSubstr("built one for this run only"));
  fs::permissions(shared, fs::perms::owner_all, fs::perm_options::add);
}

// `index` with nowhere to write the index (a directory holds its name beside
// the file, and there is no cache) fails with the reason, and says nothing
// of a file written.
TEST(CliMainTest, AnIndexThatCannotBeWrittenIsAFailure) {
  ScratchDir dir;
  const std::string kb = (dir.path() / "test.kb").string();
  { std::ofstream(kb) << kTestKb; }
  fs::create_directory(kb + ".synset.idx");
  RunSpec spec({"--kb", kb, "index"});
  spec.env["XDG_CACHE_HOME"] = "";
  spec.env["HOME"] = "";
  const RunResult r = RunTavrinWsProcess(spec);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, IsEmpty());
  EXPECT_THAT(r.err, HasSubstr(kb + ".synset.idx: a directory"));
  EXPECT_TRUE(fs::is_directory(kb + ".synset.idx"));
}

// A knowledge base inside a checkout (a directory above it holds .git, a
// directory or a worktree's file) never gets its index beside it, where it
// would be an untracked file: the cache takes it, and the next run finds
// it there.
TEST(CliMainTest, ASourceTreeKeepsTheIndexInTheUserCache) {
  for (const bool git_is_a_file : {false, true}) {
    SCOPED_TRACE(git_is_a_file ? ".git file" : ".git directory");
    ScratchDir dir;
    const fs::path tree = dir.path() / "checkout";
    fs::create_directories(tree / "data");
    if (git_is_a_file) {
      std::ofstream(tree / ".git") << "gitdir: /elsewhere\n";
    } else {
      fs::create_directories(tree / ".git");
    }
    const std::string kb = (tree / "data" / "test.kb").string();
    { std::ofstream(kb) << kTestKb; }
    const fs::path cache = dir.path() / "cache";
    auto run = [&](std::vector<std::string> args) {
      RunSpec spec(std::move(args));
      spec.env["XDG_CACHE_HOME"] = cache.string();
      return RunTavrinWsProcess(spec);
    };
    RunResult r = run({"--kb", kb, "rel", "hot", "cold"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("antonym\tyes\thot@1\tcold@1\n"));
    EXPECT_THAT(r.err, HasSubstr("built '" + (cache / "tavrin").string() + "/"));
    EXPECT_EQ(std::distance(fs::directory_iterator(tree / "data"),
                            fs::directory_iterator()),
              1);
    r = run({"--kb", kb, "rel", "hot", "cold"});
    EXPECT_THAT(r.err, IsEmpty());
    r = run({"--kb", kb, "index"});
    EXPECT_THAT(r.out, StartsWith("wrote " + (cache / "tavrin").string() + "/"));
    EXPECT_FALSE(fs::exists(kb + ".synset.idx"));
    // A stale index beside the file (one without its record, copied there
    // by hand) does not hide the good one in the cache: used silently,
    // nothing rebuilt.
    { std::ofstream(kb + ".synset.idx") << "not an index"; }
    r = run({"--kb", kb, "rel", "hot", "cold"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("antonym\tyes\thot@1\tcold@1\n"));
    EXPECT_THAT(r.err, IsEmpty());
  }
}

}  // namespace
}  // namespace tavrin_test

namespace tavrin_test {
namespace {

// The synset index reaches the library through a private temporary
// directory. With none to be had (TMPDIR names no directory) rel fails
// naming the reason, and writes nothing into the directory it runs in,
// whether the index is beside the file, still to be built, or can be
// stored nowhere (its name beside the file is a directory, and there is no
// cache); with a temporary directory, the same run answers.
TEST(CliMainTest, NoTemporaryDirectoryForTheIndexIsAFailure) {
  ScratchDir dir;
  const std::string kb = (dir.path() / "test.kb").string();
  { std::ofstream(kb) << kTestKb; }
  fs::create_directory(dir.path() / "unstored");
  const std::string unstored = (dir.path() / "unstored" / "test.kb").string();
  { std::ofstream(unstored) << kTestKb; }
  fs::create_directory(unstored + ".synset.idx");
  const fs::path work = dir.path() / "work";
  fs::create_directory(work);
  { std::ofstream(dir.path() / "a-file") << "x"; }
  for (const char* how : {"no index yet", "index beside the file",
                          "nowhere to store one"}) {
    SCOPED_TRACE(how);
    const bool nowhere = std::string(how) == "nowhere to store one";
    const std::string file = nowhere ? unstored : kb;
    if (std::string(how) == "index beside the file") {
      ASSERT_EQ(RunTavrinWsProcess({"--kb", kb, "index"}).status, 0);
    }
    const auto run = [&](const fs::path& tmp) {
      RunSpec spec({"--kb", file, "rel", "hot", "cold"});
      spec.env["TMPDIR"] = tmp.string();
      spec.env["XDG_CACHE_HOME"] =
          nowhere ? "" : (dir.path() / "cache").string();
      if (nowhere) spec.env["HOME"] = "";
      spec.cwd = work;
      return RunTavrinWsProcess(spec);
    };
    for (const fs::path& tmp :
         {dir.path() / "absent", dir.path() / "a-file"}) {
      SCOPED_TRACE(tmp.string());
      const RunResult r = run(tmp);
      EXPECT_EQ(r.status, 1);
      EXPECT_THAT(r.out, IsEmpty());
      EXPECT_THAT(r.err, HasSubstr("tavrin-ws: error: cannot load the synset "
                                   "index of '" + file +
                                   "': no temporary directory: "));
      EXPECT_TRUE(fs::is_empty(work));
    }
    const RunResult fine = run(dir.path());
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_THAT(fine.out, Not(IsEmpty()));
    EXPECT_TRUE(fs::is_empty(work));
  }
}

}  // namespace
}  // namespace tavrin_test
