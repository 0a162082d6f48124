// Atomic file copy: content and metadata go into a temporary file in the
// destination's folder, which then replaces the destination in one rename.

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/archive_stamp.h"
#include "platform/posix/long_path.h"
#include "platform/posix/posix_error.h"
#include "platform/posix/unique_fd.h"

namespace brenvoll::platform {

namespace {

constexpr char kTempPrefix[] = ".brenvoll-tmp-";

// A fresh hidden name for a temporary file (well under 255 bytes).
std::string TempName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = kTempPrefix;
  for (int i = 0; i < 12; ++i) {
    name += kDigits[generator() % (sizeof kDigits - 1)];
  }
  return name;
}

// Splits a path into its folder (never empty) and its last name.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// Creates a hidden, owner-only temporary file in `dir`; its name goes to `name`.
UniqueFd CreateNamedTemp(int dir, std::string& name, std::error_code& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TempName();
    UniqueFd fd(::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.valid()) {
      return fd;
    }
    if (errno != EEXIST) {
      error = LastError();
      return UniqueFd();
    }
  }
  error = std::make_error_code(std::errc::file_exists);
  return UniqueFd();
}

// True when the folder's names ignore letter case: FAT, exFAT, NTFS, HFS and
// HFS+ drives, FUSE file systems (ntfs-3g, exfat-fuse, fusefat and the like),
// SMB shares, and single case-folding folders of ext4, f2fs and tmpfs.
bool IgnoresCase(int folder) {
  struct statfs info {};
  if (::fstatfs(folder, &info) != 0) {
    return false;
  }
  switch (static_cast<unsigned long>(info.f_type)) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case 0x7366746eUL:  // ntfs3
    case 0x5346544eUL:  // ntfs
    case 0x4244UL:      // hfs
    case 0x482bUL:      // hfsplus
    case FUSE_SUPER_MAGIC:
    case 0xff534d42UL:  // cifs
    case 0xfe534d42UL:  // smb2
      return true;
    default:
      break;
  }
  int flags = 0;
  return ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

// True when `name` exists in the folder `dir` only as a case alias of an entry
// named differently, so that writing to it would replace that other file.
bool IsCaseAlias(int dir, const std::string& name) {
  UniqueFd folder(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid() || !IgnoresCase(folder.get())) {
    return false;
  }
  DIR* listing = ::fdopendir(folder.get());
  if (listing == nullptr) {
    return false;
  }
  folder.Release();
  bool exact = false;
  while (const dirent* item = ::readdir(listing)) {
    if (name == item->d_name) {
      exact = true;
      break;
    }
  }
  ::closedir(listing);
  return !exact;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies the whole content: clone, then copy_file_range, then read/write.
std::error_code CopyContent(int from, int to, std::int64_t expected_size) {
  if (::ioctl(to, FICLONE, from) == 0) {
    return {};
  }
  std::int64_t copied = 0;
  for (;;) {
    const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (count > 0) {
      copied += count;
      continue;
    }
    if (count == 0) {
      // Some file systems (proc and the like) answer 0 without copying.
      if (copied > 0 || expected_size == 0) {
        return {};
      }
      break;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
        errno == EBADF) {
      break;  // not offered here: copy by hand from where it stopped
    }
    return LastError();
  }
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t count = ::read(from, buffer.data(), buffer.size());
    if (count == 0) {
      return {};
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return LastError();
    }
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(count))) {
      return LastError();
    }
  }
}

// Carries the `user.` extended attributes except the archive stamp.
std::error_code CopyUserXattrs(int from, int to) {
  const ssize_t list_size = ::flistxattr(from, nullptr, 0);
  if (list_size <= 0) {
    return {};  // none, or the source's file system keeps none
  }
  std::vector<char> names(static_cast<std::size_t>(list_size));
  const ssize_t got = ::flistxattr(from, names.data(), names.size());
  if (got < 0) {
    return {};
  }
  std::vector<char> value;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    if (std::strncmp(name, "user.", 5) != 0 || std::strcmp(name, kArchiveStampName) == 0) {
      continue;
    }
    const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
    if (size < 0) {
      continue;  // removed meanwhile
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t read = ::fgetxattr(from, name, value.data(), value.size());
    if (read < 0) {
      continue;
    }
    if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0) != 0) {
      if (IsUnsupportedMetadataError(errno)) {
        return {};  // the destination's file system holds none
      }
      return LastError();
    }
  }
  return {};
}

// Carries extended attributes, owner (when root), permission bits and
// modification time from the open source to the open copy.
std::error_code CopyMetadata(int from, int to, const struct stat& source) {
  if (std::error_code error = CopyUserXattrs(from, to)) {
    return error;
  }
  bool same_owner = source.st_uid == ::geteuid();
  bool same_group = source.st_gid == ::getegid();
  if (::geteuid() == 0) {
    if (::fchown(to, source.st_uid, source.st_gid) == 0) {
      same_owner = same_group = true;
    } else if (!IsUnsupportedMetadataError(errno)) {
      return LastError();
    }
  }
  struct stat copy {};
  if (::fstat(to, &copy) == 0) {
    same_owner = copy.st_uid == source.st_uid;
    same_group = copy.st_gid == source.st_gid;
  }
  // Set-user-id and set-group-id go only together with the owner they name.
  mode_t mode = source.st_mode & 07777;
  if (!same_owner) {
    mode &= ~S_ISUID;
  }
  if (!same_group) {
    mode &= ~S_ISGID;
  }
  if (::fchmod(to, mode) != 0 && !IsUnsupportedMetadataError(errno)) {
    return LastError();
  }
  const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
  if (::futimens(to, times) != 0) {
    return LastError();
  }
  return {};
}

// Some file systems (the FUSE FAT driver among them) stamp a file with the
// time it is renamed, and ignore a change of its modification time alone.
// When the copy's modification time is off by more than the coarsest step a
// file system keeps (FAT's 2 seconds), it is set once more on the final name,
// together with the access time as it is. The copy is in place by now, so a
// failure here changes nothing of the result.
void RestoreTimeAfterRename(int dir, const std::string& name, const struct timespec& wanted) {
  struct stat now {};
  if (::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return;
  }
  const auto nanoseconds = [](const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  const std::int64_t off = nanoseconds(now.st_mtim) - nanoseconds(wanted);
  if (off >= 2'000'000'000 || off <= -2'000'000'000) {
    const struct timespec times[2] = {now.st_atim, wanted};
    ::utimensat(dir, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
}

}  // namespace

std::error_code CopyFileAtomic(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty() || destination.back() == '/') {
    return std::make_error_code(std::errc::invalid_argument);
  }
  // Look before opening: opening a device or FIFO may block or act.
  struct stat source_stat {};
  if (const std::error_code error = StatPath(source, source_stat)) {
    return error;
  }
  if (!S_ISREG(source_stat.st_mode)) {
    return std::make_error_code(S_ISDIR(source_stat.st_mode) ? std::errc::is_a_directory
                                                             : std::errc::invalid_argument);
  }
  std::error_code error;
  UniqueFd from = OpenPath(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, error);
  if (!from.valid()) {
    return error;
  }
  if (::fstat(from.get(), &source_stat) != 0) {
    return LastError();
  }
  if (!S_ISREG(source_stat.st_mode)) {
    return std::make_error_code(std::errc::invalid_argument);  // swapped since the look
  }

  std::string folder;
  std::string name;
  SplitPath(destination, folder, name);
  const UniqueFd dir = OpenPath(folder, O_PATH | O_DIRECTORY | O_CLOEXEC, error);
  if (!dir.valid()) {
    return error;
  }
  struct stat destination_stat {};
  if (::fstatat(dir.get(), name.c_str(), &destination_stat, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(destination_stat.st_mode)) {
      return std::make_error_code(std::errc::is_a_directory);
    }
    // Renaming over a file of another letter case would silently replace it.
    if (IsCaseAlias(dir.get(), name)) {
      return std::make_error_code(std::errc::file_exists);
    }
  }

  // An unnamed file where the file system allows it, else a hidden name.
  std::string temp_name;
  bool unnamed = true;
  UniqueFd to(::openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!to.valid()) {
    unnamed = false;
    to = CreateNamedTemp(dir.get(), temp_name, error);
    if (!to.valid()) {
      return error;
    }
  }

  error = CopyContent(from.get(), to.get(), static_cast<std::int64_t>(source_stat.st_size));
  if (!error) {
    error = CopyMetadata(from.get(), to.get(), source_stat);
  }
  if (!error && unnamed) {
    // linkat cannot replace a name: link under a temporary one, then rename.
    const std::string fd_path = "/proc/self/fd/" + std::to_string(to.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
      temp_name = TempName();
      if (::linkat(AT_FDCWD, fd_path.c_str(), dir.get(), temp_name.c_str(), AT_SYMLINK_FOLLOW) ==
              0 ||
          ::linkat(to.get(), "", dir.get(), temp_name.c_str(), AT_EMPTY_PATH) == 0) {
        error.clear();
        break;
      }
      error = LastError();
      temp_name.clear();
      if (error.value() != EEXIST) {
        break;
      }
    }
  }
  if (to.Reset() != 0 && !error) {
    error = LastError();  // late write error (network file systems)
  }
  if (!error && ::renameat(dir.get(), temp_name.c_str(), dir.get(), name.c_str()) != 0) {
    error = LastError();
  }
  if (error && !temp_name.empty()) {
    ::unlinkat(dir.get(), temp_name.c_str(), 0);
  }
  if (!error) {
    RestoreTimeAfterRename(dir.get(), name, source_stat.st_mtim);
  }
  return error;
}

}  // namespace brenvoll::platform
