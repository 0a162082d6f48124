// Attribute bits of a file, with the archive bit emulated through an extended
// attribute (see archive_stamp.h).

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/posix/archive_stamp.h"
#include "platform/posix/long_path.h"
#include "platform/posix/posix_error.h"

namespace brenvoll::platform {

namespace {

std::string StampValue(std::uint64_t device, std::uint64_t inode, std::int64_t mtime_ns,
                       std::int64_t size) {
  return "1 " + std::to_string(device) + " " + std::to_string(inode) + " " +
         std::to_string(mtime_ns) + " " + std::to_string(size);
}

// The stamp stored on the file; empty when there is none or it cannot be read.
std::string ReadStamp(const AtPath& at) {
  char buffer[128];
  const ssize_t length = ::getxattr(at.path(), kArchiveStampName, buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

bool HasStamp(const AtPath& at) {
  return ::getxattr(at.path(), kArchiveStampName, nullptr, 0) >= 0;
}

// The last name of a path, trailing delimiters ignored.
std::string_view LastName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') {
    path.remove_suffix(1);
  }
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileAttributes ReadFileAttributes(const std::string& path) {
  FileAttributes result;
  if (path.empty()) {
    return result;
  }
  const AtPath at(path);
  struct stat st {};
  if (at.error() || ::fstatat(at.dir(), at.name(), &st, 0) != 0) {
    return result;
  }
  result.valid = true;
  result.device = static_cast<std::uint64_t>(st.st_dev);
  result.inode = static_cast<std::uint64_t>(st.st_ino);
  result.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                    static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  result.size = static_cast<std::int64_t>(st.st_size);

  std::uint32_t bits = 0;
  if (S_ISDIR(st.st_mode)) {
    bits |= kAttrDirectory;
  }
  const std::string_view name = LastName(path);
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") {
    bits |= kAttrHidden;
  }
  if ((st.st_mode & S_IWUSR) == 0) {
    bits |= kAttrReadOnly;
  }
  if (ReadStamp(at) != StampValue(result.device, result.inode, result.mtime_ns, result.size)) {
    bits |= kAttrArchive;
  }
  result.bits = bits;
  return result;
}

std::error_code WriteFileAttributes(const std::string& path, const FileAttributes& attributes) {
  if (!attributes.valid || attributes.bits == kInvalidAttributes) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  const AtPath at(path);
  if (at.error()) {
    return at.error();
  }
  struct stat st {};
  if (::fstatat(at.dir(), at.name(), &st, 0) != 0) {
    return LastError();
  }
  const mode_t mode = st.st_mode & 07777;
  const bool want_read_only = (attributes.bits & kAttrReadOnly) != 0;
  const mode_t final_mode = want_read_only ? (mode & ~S_IWUSR) : (mode | S_IWUSR);

  // Clearing the archive bit records the state that was read, so a change
  // made after the read keeps the bit set; setting it removes the stamp.
  const bool clear_archive = (attributes.bits & kAttrArchive) == 0;
  const bool touch_stamp = clear_archive || HasStamp(at);

  mode_t current = mode;
  std::error_code result;
  if (touch_stamp) {
    // Extended attributes need write permission, which the owner may grant
    // himself for the moment.
    if ((mode & S_IWUSR) == 0) {
      if (::fchmodat(at.dir(), at.name(), mode | S_IWUSR, 0) != 0) {
        return LastError();
      }
      current = mode | S_IWUSR;
    }
    int status = 0;
    if (clear_archive) {
      const std::string value = StampValue(attributes.device, attributes.inode,
                                           attributes.mtime_ns, attributes.size);
      status = ::setxattr(at.path(), kArchiveStampName, value.data(), value.size(), 0);
    } else {
      status = ::removexattr(at.path(), kArchiveStampName);
      if (status != 0 && errno == ENODATA) {
        status = 0;
      }
    }
    if (status != 0) {
      result = LastError();
    }
  }
  // On failure the mode goes back exactly as it was.
  const mode_t target = result ? mode : final_mode;
  if (current != target && ::fchmodat(at.dir(), at.name(), target, 0) != 0 && !result) {
    result = LastError();
  }
  return result;
}

}  // namespace brenvoll::platform
