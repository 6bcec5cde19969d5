// Reading a file in pieces on several threads gives the file's bytes, in
// place, whatever the number of threads and wherever the pieces end; a
// file shorter than asked (cut while it is read) gives the length of what
// it still holds; a read that fails gives its errno.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "pieced_read.h"
#include "scratch_dir.h"

namespace tavrin::kb {
namespace {

constexpr std::size_t kPiece = 4096;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

class PiecedReadTest : public ::testing::Test {
 protected:
  int OpenWith(const std::string& bytes) {
    const std::string path = (scratch_.path() / "file").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    return fd;
  }
  const ::tavrin::testing::ScratchDir scratch_;
};

TEST_F(PiecedReadTest, GivesTheFileWhateverThePiecesAndThreads) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kPiece - 1, kPiece,
                           kPiece + 1, 10 * kPiece + 3}) {
    const std::string file = Pattern(size);
    for (unsigned threads : {1u, 3u, 16u}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " +
                   std::to_string(threads) + " threads");
      const int fd = OpenWith(file);
      std::string read(size, 'x');
      int error = 0;
      EXPECT_EQ(ReadInPieces(fd, read.data(), size, threads, &error, kPiece),
                static_cast<long long>(size));
      EXPECT_EQ(error, 0);
      EXPECT_TRUE(read == file);
      ::close(fd);
    }
  }
}

TEST_F(PiecedReadTest, AFileShorterThanAskedGivesWhatItHolds) {
  // Cut inside a piece, and at a piece's end: the pieces past the end read
  // nothing, and the length is where the file ends.
  for (std::size_t size : {3 * kPiece + 100, 3 * kPiece}) {
    SCOPED_TRACE(size);
    const std::string file = Pattern(size);
    const int fd = OpenWith(file);
    std::string read(6 * kPiece, 'x');
    int error = 0;
    EXPECT_EQ(ReadInPieces(fd, read.data(), read.size(), 4, &error, kPiece),
              static_cast<long long>(size));
    EXPECT_TRUE(read.compare(0, size, file) == 0);
    ::close(fd);
  }
}

TEST_F(PiecedReadTest, AFailedReadGivesItsError) {
  const int fd = ::open(scratch_.path().string().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string read(5 * kPiece, 'x');
  int error = 0;
  EXPECT_EQ(ReadInPieces(fd, read.data(), read.size(), 4, &error, kPiece), -1);
  EXPECT_EQ(error, EISDIR);
  ::close(fd);
}

}  // namespace
}  // namespace tavrin::kb
