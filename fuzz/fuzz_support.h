#pragma once

// Helpers shared by the fuzzers: a file that holds the current input, for the
// readers that take a path, and an invariant check that stops the fuzzer.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace brenvoll::fuzz {

// Stops the run with a message; libFuzzer saves the input as a crash.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\nInvariant broken at %s:%d: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::brenvoll::fuzz::Fail(#condition, __FILE__, __LINE__))

// An anonymous memory file reached through /proc/self/fd: the readers open it
// by path like any regular file, and nothing is written to or left on disk.
class InputFile {
 public:
  InputFile() {
    fd_ = ::memfd_create("brenvoll-fuzz-input", MFD_CLOEXEC);
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { ::close(fd_); }

  // Replaces the file's content by `data` and returns the file's path.
  const std::string& Write(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0) {
      std::perror("ftruncate");
      std::abort();
    }
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) {
        std::perror("pwrite");
        std::abort();
      }
      done += static_cast<std::size_t>(n);
    }
    return path_;
  }

  const std::string& Write(const std::string& text) {
    return Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// One input file per process, made on first use.
inline InputFile& SharedInputFile() {
  static InputFile file;
  return file;
}

}  // namespace brenvoll::fuzz
