// The importer's inputs failing underneath it: a read error is reported as
// one, and a FIFO in place of a database file is refused instead of waited
// on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "import_command.h"

#include "database_copy_test.h"
#include "scratch_dir.h"

namespace tavrin::tools::wordnet {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class ImportFaults : public DatabaseCopyTest {
 protected:
  int Import(std::string* err) {
    std::ostringstream out, err_text;
    const int status = RunImportWordnet(
        {db_.string(), "-o", (dir_ / "out.kb").string()}, out, err_text);
    *err = err_text.str();
    return status;
  }
};

#if defined(__linux__)
// Reading /proc/self/mem from its start fails with EIO, as a disk failing
// under the file would.
TEST_F(ImportFaults, ReadErrorIsReportedAsAnInputOutputError) {
  fs::remove(db_ / "data.noun");
  fs::create_symlink("/proc/self/mem", db_ / "data.noun");
  std::string err;
  EXPECT_EQ(Import(&err), 1);
  EXPECT_EQ(err,
            "tavrin-import-wordnet: error: " + (db_ / "data.noun").string() +
                ": read error: Input/output error, expected a readable "
                "WordNet database file\n");
  EXPECT_FALSE(fs::exists(dir_ / "out.kb"));
}
#endif

#if !defined(_WIN32)
TEST_F(ImportFaults, FifoOrDirectoryInPlaceOfAFileIsRefused) {
  const struct {
    const char* kind;
    const char* message;
  } cases[] = {{"fifo", ": a FIFO, expected a WordNet database file\n"},
               {"directory",
                ": a directory, expected a WordNet database "
                "file\n"},
               {"device", ": a device, expected a WordNet database file\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    fs::remove_all(db_ / "index.verb");
    if (std::string(c.kind) == "fifo") {
      ASSERT_EQ(::mkfifo((db_ / "index.verb").c_str(), 0600), 0);
    } else if (std::string(c.kind) == "device") {
      fs::create_symlink("/dev/null", db_ / "index.verb");
    } else {
      fs::create_directory(db_ / "index.verb");
    }
    std::string err;
    EXPECT_EQ(Import(&err), 1);
    EXPECT_EQ(err, "tavrin-import-wordnet: error: " +
                       (db_ / "index.verb").string() + c.message);
  }
}
#endif

// Each part of speech must have synsets: an empty data file is a damaged
// database, not an empty part of the knowledge base.
TEST_F(ImportFaults, ADataFileWithoutSynsetsIsRefused) {
  for (const char* file : {"data.noun", "data.adv"}) {
    SCOPED_TRACE(file);
    fs::remove_all(db_);
    fs::copy(TAVRIN_WORDNET_FIXTURE, db_);
    // A licence line alone holds no synset either.
    std::ofstream(db_ / file, std::ios::binary | std::ios::trunc)
        << "  1 licence  \n";
    std::string err;
    EXPECT_EQ(Import(&err), 1);
    // The reader joins the directory and the file name with '/'.
    EXPECT_EQ(err, "tavrin-import-wordnet: error: " + db_.string() + "/" +
                       file + ": holds no synset, expected at least one synset "
                       "line\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.kb"));
  }
}

}  // namespace
}  // namespace tavrin::tools::wordnet
