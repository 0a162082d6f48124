/*
 * Keeps one running instance per user by holding an exclusive, non-blocking flock on a lock file
 * named after the user id. TryAcquire opens and checks the file, then keeps its descriptor in
 * handle_ for as long as the lock should last. The destructor closes that descriptor, which frees
 * the lock.
 */
#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/posix/posix_error.h"

namespace brenvoll::platform {

namespace {

// Prefers the per-user runtime folder, then TMPDIR, then /tmp; relative values are skipped.
// Example: uid 1000 gives brenvoll-1000.lock.
std::string LockFilePath() {
  const std::string name = "brenvoll-" + std::to_string(::getuid()) + ".lock";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    return std::string(runtime) + "/" + name;
  }
  const char* temp = std::getenv("TMPDIR");
  const std::string folder = (temp != nullptr && temp[0] == '/') ? temp : "/tmp";
  return folder + "/" + name;
}

}  // namespace

RunLock::~RunLock() {
  if (handle_ >= 0) {
    ::close(handle_);
  }
}

bool RunLock::TryAcquire() {
  if (handle_ >= 0) {
    return true;
  }
  error_.clear();
  // The temporary folder is shared with other users: never follow a link
  // planted there, and accept only a file of our own.
  const int fd = ::open(LockFilePath().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error_ = LastError();
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error_ = LastError();
    ::close(fd);
    return false;
  }
  if (!S_ISREG(status.st_mode) || status.st_uid != ::getuid()) {
    error_ = std::make_error_code(std::errc::permission_denied);
    ::close(fd);
    return false;
  }
  // A lock held by another process (EWOULDBLOCK) returns false with error_ left clear, which tells
  // it apart from a real failure.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      error_ = LastError();
    }
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

}  // namespace brenvoll::platform
