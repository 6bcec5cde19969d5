// standard_output.h - the process's standard output through a buffer of its
// own, which remembers why a write failed, so that "cannot write standard
// output" can say why ("No space left on device"). A stream reports only
// that it failed; errno is gone by the time the failure is noticed (at the
// end of a run, or on another thread).
//
//   int main(...) {
//     tavrin::tools::StandardOutputBuffer buffer;  // std::cout now uses it
//     ...
//   }
#ifndef TAVRIN_TOOLS_CORE_STANDARD_OUTPUT_H_
#define TAVRIN_TOOLS_CORE_STANDARD_OUTPUT_H_

#include <streambuf>
#include <string>

namespace tavrin::tools {

class StandardOutputBuffer : public std::streambuf {
 public:
  // Installs itself as std::cout's buffer, until destroyed (it flushes
  // then, and puts the earlier buffer back).
  StandardOutputBuffer();
  ~StandardOutputBuffer() override;
  StandardOutputBuffer(const StandardOutputBuffer&) = delete;
  StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;

 private:
  bool Drain();
  bool WriteAll(const char* data, std::size_t size);

  std::streambuf* earlier_;
  char buffer_[1 << 16];
};

// "cannot write standard output", with the reason of the first failed
// write of StandardOutputBuffer when there was one: "cannot write standard
// output: No space left on device".
std::string StandardOutputFailure();

// The errno of that first failed write; 0 when none failed.
int StandardOutputError();

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_CORE_STANDARD_OUTPUT_H_
