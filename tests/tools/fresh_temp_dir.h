// A new, empty directory under the system's temporary directory, named
// after the test with a random suffix: several checkouts may run the same
// tests at once on one machine, and a fixed name would let one run remove
// or fill the other's files.
#ifndef TAVRIN_TESTS_TOOLS_FRESH_TEMP_DIR_H_
#define TAVRIN_TESTS_TOOLS_FRESH_TEMP_DIR_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace tavrin_test {

inline std::filesystem::path FreshTempDir(const std::string& prefix) {
  const ::testing::TestInfo* info =
      ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      prefix + "-" + (info != nullptr ? info->name() : "suite") + "-";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (name + std::to_string(random() % 1000000000u));
    // create_directory is false when the name is taken.
    if (std::filesystem::create_directory(dir)) return dir;
  }
  ADD_FAILURE() << "no fresh directory for " << name;
  return std::filesystem::temp_directory_path() / name;
}

}  // namespace tavrin_test

#endif  // TAVRIN_TESTS_TOOLS_FRESH_TEMP_DIR_H_
