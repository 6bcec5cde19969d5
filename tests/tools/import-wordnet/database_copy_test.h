// database_copy_test.h - a fixture with a scratch copy of the hand-written
// WordNet database, for tests that damage or change it.
#ifndef TAVRIN_TESTS_TOOLS_IMPORT_WORDNET_DATABASE_COPY_TEST_H_
#define TAVRIN_TESTS_TOOLS_IMPORT_WORDNET_DATABASE_COPY_TEST_H_

#include <gtest/gtest.h>

#include <filesystem>

#include "scratch_dir.h"

namespace tavrin::tools::wordnet {

class DatabaseCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.path();
    db_ = dir_ / "db";
    std::filesystem::copy(TAVRIN_WORDNET_FIXTURE, db_);
  }

  tavrin::testing::ScratchDir scratch_;
  std::filesystem::path dir_;  // the scratch directory, for outputs
  std::filesystem::path db_;   // the copy of the database in it
};

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TESTS_TOOLS_IMPORT_WORDNET_DATABASE_COPY_TEST_H_
