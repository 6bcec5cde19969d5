// A fresh directory to run in: the similarity library reads its index from
// the current directory.
#ifndef TAVRIN_TESTS_KB_SCRATCH_DIR_H_
#define TAVRIN_TESTS_KB_SCRATCH_DIR_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tavrin::kb::testing {

class ScratchDir {
 public:
  // Must run inside a test, as current_test_info() is null elsewhere. The old directory is saved
  // first, and what an earlier run left under the same name is cleared.
  ScratchDir() : previous_(std::filesystem::current_path()) {
    const ::testing::TestInfo* info =
        ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = previous_ / ("scratch_" + std::string(info->test_suite_name()) +
                         "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    // Steps out before removing the directory, and changes it for the whole process. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace tavrin::kb::testing

#endif  // TAVRIN_TESTS_KB_SCRATCH_DIR_H_
