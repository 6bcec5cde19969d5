/*
 * Brings an input file into memory and hands out its lines. ReadWholeFile collects the bytes in a
 * local string and passes them on only after a complete read. LineIterator then cuts that text
 * into views without copying, so the text must outlive its lines. CheckUtf8Line uses the number a
 * line got from the iterator to name the place of a bad byte.
 */
#include "text_file.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "utf8.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavrin::tools::wordnet {

// The whole of a database file. Only a regular file is read (a FIFO would
// block the import, a device feed it without end), and a failing read is
// reported as what it is, not as the damaged data that a short text would
// look like. std::bad_alloc reaches the caller.
Status ReadWholeFile(const std::string& path, std::string* text) {
  // The error code is an argument so that errno is read at the call, before building the message
  // can change it.
  const auto failure = [&](const char* what, int code) {
    return Status::Error(path + ": " + what + ": " + std::strerror(code) +
                         ", expected a readable WordNet database file");
  };
  std::string bytes;
#if defined(_WIN32)
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen(path.c_str(), "rb"), &std::fclose);
  if (file == nullptr) return failure("cannot open", errno);
  struct _stat64 info;
  if (_fstat64(_fileno(file.get()), &info) != 0) {
    return failure("cannot read", errno);
  }
  if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    return Status::Error(path + ": not a regular file, expected a WordNet "
                         "database file");
  }
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    bytes.append(buffer, got);
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (std::ferror(file.get()) != 0) return failure("read error", errno);
#else
  // O_NONBLOCK only keeps the open of a FIFO from waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failure("cannot open", errno);
  // Closes the descriptor on every way out, also when growing the string throws.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info;
  // Asks the open descriptor, not the path, so the file checked is the file read even if the path
  // is replaced meanwhile.
  if (::fstat(fd, &info) != 0) return failure("cannot read", errno);
  if (!S_ISREG(info.st_mode)) {
    const char* kind = S_ISDIR(info.st_mode)    ? "a directory"
                       : S_ISFIFO(info.st_mode) ? "a FIFO"
                       : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)
                           ? "a device"
                           : "not a regular file";
    return Status::Error(path + ": " + kind +
                         ", expected a WordNet database file");
  }
  // The size only saves reallocations; the loop reads to the real end if the file grows or
  // shrinks.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the call before any byte was read, so it is simply repeated.
      if (errno == EINTR) continue;
      return failure("read error", errno);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
#endif
  *text = std::move(bytes);
  return Status::Ok();
}

// For "ab\r\ncd" the first call gives "ab" at offset 0, the second "cd" at offset 4, and the third
// returns false.
bool LineIterator::Next(TextLine* line) {
  if (start_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', start_);
  if (end == std::string_view::npos) end = text_.size();
  std::string_view text = text_.substr(start_, end - start_);
  // Drops a single '\r'; one elsewhere in the line stays part of the text.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  line->text = text;
  line->number = ++number_;
  line->offset = start_;
  // Without a final line break this goes one past the end, which the test at the top allows for.
  start_ = end + 1;
  return true;
}

Status CheckUtf8Line(const TextLine& line, std::string_view file_name) {
  const std::size_t bad = tavrin::kb::FindInvalidUtf8(line.text);
  // The length of the line as result means no bad byte was found.
  if (bad == line.text.size()) return Status::Ok();
  return Status::Error(std::string(file_name) + ":" +
                       std::to_string(line.number) + ": byte " +
                       std::to_string(bad + 1) +
                       " is not UTF-8, expected UTF-8 text");
}

}  // namespace tavrin::tools::wordnet
