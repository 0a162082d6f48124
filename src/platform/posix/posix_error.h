#pragma once

#include <cerrno>
#include <system_error>

namespace brenvoll::platform {

// The error of the system call that just failed.
inline std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// True for the errors of a file system that cannot hold permission bits,
// owners or extended attributes (vfat, exFAT and the like).
inline bool IsUnsupportedMetadataError(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
         error == EINVAL;
}

}  // namespace brenvoll::platform
