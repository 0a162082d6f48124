#pragma once

// Paths of any length for the *at() system calls. A path within the system's
// limit (PATH_MAX) is used whole, relative to the working folder, so it costs
// nothing extra. A longer one is walked: its leading folders are opened in
// pieces that fit the limit, each relative to the folder opened before, and
// the rest of the path is kept relative to the last folder opened.
//
// Symbolic links and ".." on the way behave as the kernel treats them in a
// short path: each piece is opened following links (no O_NOFOLLOW), so a
// linked folder in the middle of a path is entered, and ".." leads to the
// parent of the folder actually reached.

#include <sys/stat.h>

#include <string>
#include <system_error>

#include "platform/posix/unique_fd.h"

namespace brenvoll::platform {

class AtPath {
 public:
  explicit AtPath(const std::string& path);

  // Why the path could not be walked (a folder on the way is missing, no
  // folder or not searchable); dir() and name() are not to be used then.
  const std::error_code& error() const { return error_; }
  // AT_FDCWD, or the last folder opened on the way.
  int dir() const;
  // The rest of the path, relative to dir().
  const char* name() const { return name_.c_str(); }
  // A spelling of the whole path within the limit, for the system calls that
  // have no *at() form (the extended attribute calls).
  const char* path() const { return path_.c_str(); }

 private:
  UniqueFd folder_;
  std::string name_;
  std::string path_;
  std::error_code error_;
};

// fstatat() of `path` with `flags` (AT_SYMLINK_NOFOLLOW and the like).
std::error_code StatPath(const std::string& path, struct stat& st, int flags = 0);

// openat() of `path` with `flags` (never O_CREAT); an invalid descriptor and
// `error` set on failure.
UniqueFd OpenPath(const std::string& path, int flags, std::error_code& error);

// OpenPath() of `path` or, while it does not exist, of the nearest folder
// above it that does (where a folder not made yet will lie); an invalid
// descriptor on any other failure.
UniqueFd OpenNearestExisting(const std::string& path, int flags);

}  // namespace brenvoll::platform
