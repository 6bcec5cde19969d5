/*
 * Collects what is sent to std::cout in a fixed buffer and writes it to descriptor 1 in blocks.
 * Short texts are copied into the buffer; a flush, a full buffer or a text larger than the room
 * left drains it first, which keeps the bytes in order. The first write that fails leaves its
 * errno in one process-wide atomic, and the failure message is built from that later, on whichever
 * thread asks.
 */
#include "standard_output.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tavrin::tools {
namespace {

// Written by whichever thread writes standard output, read by the one that
// reports the failure.
std::atomic<int> first_error{0};

// The exchange succeeds only while the value is still 0, so later failures leave the first reason
// in place. An error of 0 is stored as EIO, because 0 means that nothing failed.
void Remember(int error) {
  int none = 0;
  first_error.compare_exchange_strong(none, error == 0 ? EIO : error);
}

}  // namespace

StandardOutputBuffer::StandardOutputBuffer()
    : earlier_(std::cout.rdbuf(this)) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

StandardOutputBuffer::~StandardOutputBuffer() {
  Drain();
  std::cout.rdbuf(earlier_);
}

// A write may take only part of the bytes, so the loop advances by what was taken until none
// remain.
bool StandardOutputBuffer::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
#if defined(_WIN32)
    const int chunk = size > (1u << 30) ? (1 << 30) : static_cast<int>(size);
    const int written = _write(1, data, static_cast<unsigned>(chunk));
#else
    const ssize_t written = ::write(1, data, size);
#endif
    if (written < 0) {
      if (errno == EINTR) continue;
      // errno stays as write left it: callers look for EPIPE there.
      const int error = errno;
      Remember(error);
      errno = error;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool StandardOutputBuffer::Drain() {
  const std::size_t used = static_cast<std::size_t>(pptr() - pbase());
  // The pointers are reset before the write, so a block that fails is dropped and is not sent
  // again by the next drain.
  setp(buffer_, buffer_ + sizeof buffer_);
  return WriteAll(buffer_, used);
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  // After a drain the whole buffer is free, so the character below has room. With eof as the
  // argument there is nothing to store and the call only flushes.
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return traits_type::not_eof(c);
  }
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int StandardOutputBuffer::sync() { return Drain() ? 0 : -1; }

std::streamsize StandardOutputBuffer::xsputn(const char* data,
                                             std::streamsize size) {
  const std::size_t room = static_cast<std::size_t>(epptr() - pptr());
  const std::size_t n = static_cast<std::size_t>(size);
  if (n <= room) {
    std::memcpy(pptr(), data, n);
    pbump(static_cast<int>(n));
    return size;
  }
  // Large writes go straight out, after what is buffered.
  if (!Drain() || !WriteAll(data, n)) return 0;
  return size;
}

int StandardOutputError() { return first_error.load(); }

std::string StandardOutputFailure() {
  const int error = StandardOutputError();
  std::string message = "cannot write standard output";
  if (error != 0) message += std::string(": ") + std::strerror(error);
  return message;
}

}  // namespace tavrin::tools
