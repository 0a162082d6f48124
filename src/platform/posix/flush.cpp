// Flushing a whole file system to disk.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/posix/long_path.h"
#include "platform/posix/posix_error.h"
#include "platform/posix/unique_fd.h"

namespace brenvoll::platform {

std::error_code FlushFileSystem(const std::string& path) {
  // The nearest existing folder on the way up stands for a missing path.
  std::string at = path.empty() ? std::string(".") : path;
  for (;;) {
    std::error_code error;
    const UniqueFd fd = OpenPath(at, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, error);
    if (fd.valid()) {
      return ::syncfs(fd.get()) == 0 ? std::error_code() : LastError();
    }
    if (error.value() != ENOENT) {
      return error;
    }
    while (at.size() > 1 && at.back() == '/') {
      at.pop_back();
    }
    const std::size_t slash = at.rfind('/');
    if (at == "/" || at == ".") {
      return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    at = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
  }
}

}  // namespace brenvoll::platform
