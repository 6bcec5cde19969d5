#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace tavrin::testing {
namespace fs = std::filesystem;

namespace {

std::string TestName() {
  const ::testing::TestInfo* info =
      ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "no-test";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised names hold '/', which must not make a subdirectory.
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  return name;
}

}  // namespace

ScratchDir::ScratchDir() {
  // Tests run in parallel processes (CTest) and, within one process, may
  // hold several scratch directories at once: a random part and a counter
  // keep the names apart, create_directory refuses one that exists.
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const fs::path base = fs::temp_directory_path() / "tavrin-tests";
  fs::create_directories(base);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        base / (TestName() + "-" + std::to_string(random()) + "-" +
                std::to_string(counter++));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory under " +
                           base.string());
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ScratchDir::Write(const std::string& name,
                              const std::string& text) const {
  const fs::path file = path_ / name;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file.string();
}

CurrentDirectory::CurrentDirectory(const fs::path& dir)
    : previous_(fs::current_path()) {
  fs::current_path(dir);
}

CurrentDirectory::~CurrentDirectory() {
  // A destructor must not throw (fixtures holding one would not compile
  // against GoogleTest's noexcept base under clang); a test that cannot get
  // back must not go on in the wrong directory either.
  std::error_code failed;
  fs::current_path(previous_, failed);
  if (failed) {
    std::fprintf(stderr, "cannot return to %s: %s\n",
                 previous_.string().c_str(), failed.message().c_str());
    std::abort();
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace tavrin::testing
