// Paths longer than PATH_MAX walked with the *at() system calls.

#include "platform/posix/long_path.h"

#include <fcntl.h>
#include <limits.h>

#include <string_view>
#include <utility>

#include "platform/posix/posix_error.h"

namespace brenvoll::platform {

namespace {

// The longest rest of a walked path: short enough that its spelling below
// /proc/self/fd/N/ still fits the limit.
constexpr std::size_t kRestLimit = PATH_MAX - 64;

}  // namespace

AtPath::AtPath(const std::string& path) {
  if (path.size() < PATH_MAX) {
    name_ = path;
    path_ = path;
    return;
  }
  std::string_view rest = path;
  while (rest.size() > kRestLimit) {
    // The longest leading piece that fits, cut at a delimiter; names are far
    // shorter than the limit, so only a name of illegal length finds none.
    const std::size_t cut = rest.rfind('/', kRestLimit);
    if (cut == std::string_view::npos || cut == 0) {
      error_ = std::make_error_code(std::errc::filename_too_long);
      return;
    }
    const std::string piece(rest.substr(0, cut));
    UniqueFd next(::openat(dir(), piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!next.valid()) {
      error_ = LastError();
      return;
    }
    folder_ = std::move(next);
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == '/') {
      rest.remove_prefix(1);
    }
  }
  // Only delimiters left: the path names the last folder opened.
  name_ = rest.empty() ? std::string(".") : std::string(rest);
  path_ = "/proc/self/fd/" + std::to_string(folder_.get()) + "/" + name_;
}

int AtPath::dir() const { return folder_.valid() ? folder_.get() : AT_FDCWD; }

std::error_code StatPath(const std::string& path, struct stat& st, int flags) {
  const AtPath at(path);
  if (at.error()) {
    return at.error();
  }
  return ::fstatat(at.dir(), at.name(), &st, flags) == 0 ? std::error_code() : LastError();
}

UniqueFd OpenPath(const std::string& path, int flags, std::error_code& error) {
  const AtPath at(path);
  if (at.error()) {
    error = at.error();
    return UniqueFd();
  }
  UniqueFd fd(::openat(at.dir(), at.name(), flags));
  if (!fd.valid()) {
    error = LastError();
  }
  return fd;
}

UniqueFd OpenNearestExisting(const std::string& path, int flags) {
  std::string at = path.empty() ? "." : path;
  for (;;) {
    std::error_code error;
    UniqueFd fd = OpenPath(at, flags, error);
    if (fd.valid() || error != std::errc::no_such_file_or_directory || at == "." || at == "/") {
      return fd;
    }
    while (!at.empty() && at.back() == '/') {
      at.pop_back();
    }
    const std::size_t slash = at.rfind('/');
    if (slash == std::string::npos) {
      at = ".";
    } else if (slash == 0) {
      at = "/";
    } else {
      at.erase(slash);
    }
  }
}

}  // namespace brenvoll::platform
