/*
 * Sends a tool's text either to the caller's standard output stream or through a block buffer into
 * an OutputFile. Open decides which and keeps the choice in standard_, which stream and Finish
 * then follow. For a file, text passes from file_stream_ through FileBuffer to OutputFile::Write,
 * and Finish flushes the last block before it commits. WriteToolOutput makes the same choice for
 * text that is already complete.
 */
#include "tool_output.h"

#include "standard_output.h"

namespace tavrin::tools {
namespace {

constexpr std::size_t kBlock = 1 << 16;

}  // namespace

ToolOutput::FileBuffer::FileBuffer(OutputFile* file) : file_(file) {
  buffer_.resize(kBlock);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// Resets the pointers before the write, so a block is handed over once even when Write fails.
bool ToolOutput::FileBuffer::Drain() {
  const std::size_t used = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return file_->Write(std::string_view(buffer_.data(), used)).ok;
}

ToolOutput::FileBuffer::int_type ToolOutput::FileBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return traits_type::not_eof(c);
  }
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int ToolOutput::FileBuffer::sync() { return Drain() ? 0 : -1; }

ToolOutput::ToolOutput(std::ostream& standard_output)
    : standard_output_(standard_output) {}

// The stream goes before the buffer it writes to, then the file discards an
// unfinished temporary.
ToolOutput::~ToolOutput() {
  file_stream_.reset();
  buffer_.reset();
}

Status ToolOutput::Open(const std::string& path) {
  standard_ = path == "-" || NamesStandardOutput(path);
  if (standard_) return Status::Ok();
  TAVRIN_RETURN_IF_ERROR(file_.Open(path));
  // The stream keeps a plain pointer to the buffer, so the buffer is made first and has to outlive
  // the stream.
  buffer_ = std::make_unique<FileBuffer>(&file_);
  file_stream_ = std::make_unique<std::ostream>(buffer_.get());
  return Status::Ok();
}

std::ostream& ToolOutput::stream() {
  return standard_ ? standard_output_ : *file_stream_;
}

Status ToolOutput::Finish() {
  if (standard_) {
    standard_output_.flush();
    // A stream's failed state stays set, so this one test after the flush also catches writes that
    // failed earlier.
    if (!standard_output_) {
      return Status::Error(StandardOutputFailure());
    }
    return Status::Ok();
  }
  // Reached when Open was not called or failed, since the stream is made only after the file has
  // opened.
  if (file_stream_ == nullptr) {
    return Status::Error(file_.path() + ": not open for writing");
  }
  // A failed block leaves the file's own error, which Commit returns.
  file_stream_->flush();
  return file_.Commit();
}

Status WriteToolOutput(const std::string& path, std::string_view bytes,
                       std::ostream& standard_output) {
  if (path != "-" && !NamesStandardOutput(path)) {
    return WriteOutputFile(path, bytes);
  }
  standard_output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  standard_output.flush();
  if (!standard_output) return Status::Error(StandardOutputFailure());
  return Status::Ok();
}

}  // namespace tavrin::tools
