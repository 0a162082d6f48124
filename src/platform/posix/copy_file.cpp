// Atomic file copy: content and metadata go into a temporary file in the
// destination's folder, which then replaces the destination in one rename.

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/archive_stamp.h"
#include "platform/posix/case_folding.h"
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

// True when `name` in `dir` still is the file `opened` (a stat of it).
bool StillNamed(int dir, const char* name, const struct stat& opened) {
  struct stat named {};
  return ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

// The folders (last few) whose dead temporary files were removed already. A
// walk copies a folder's files, and their archive versions, together.
std::vector<std::string> cleaned_folders;

// Removes the hidden temporary files in `dir` (open, at the path `folder`) that
// no writer holds locked: their writers died. Once per folder.
void RemoveDeadTemps(int dir, const std::string& folder) {
  for (const std::string& cleaned : cleaned_folders) {
    if (cleaned == folder) {
      return;
    }
  }
  if (cleaned_folders.size() == 4) {
    cleaned_folders.erase(cleaned_folders.begin());
  }
  cleaned_folders.push_back(folder);
  UniqueFd listing_fd(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* listing = listing_fd.valid() ? ::fdopendir(listing_fd.get()) : nullptr;
  if (listing == nullptr) {
    return;
  }
  listing_fd.Release();
  while (const dirent* item = ::readdir(listing)) {
    if (std::strncmp(item->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0) {
      continue;
    }
    // Neither following a link nor waiting on a FIFO; the name is removed
    // only while it still names the file whose lock was taken.
    const UniqueFd temp(
        ::openat(dir, item->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (temp.valid() && ::fstat(temp.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(temp.get(), LOCK_EX | LOCK_NB) == 0 && StillNamed(dir, item->d_name, opened)) {
      ::unlinkat(dir, item->d_name, 0);
    }
  }
  ::closedir(listing);
}

// Creates a hidden, owner-only temporary file in `dir`, locked while it is
// open; its name goes to `name`.
UniqueFd CreateNamedTemp(int dir, std::string& name, std::error_code& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TempName();
    UniqueFd fd(::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.valid()) {
      if (errno != EEXIST) {
        error = LastError();
        return UniqueFd();
      }
      continue;
    }
    // Where the file system keeps no locks, no cleaning removes a file either.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) {
        return fd;
      }
      continue;  // a cleaning took it for a dead writer's file, and removes it
    }
    // A cleaning may have removed it before the lock was taken.
    struct stat opened {};
    if (::fstat(fd.get(), &opened) == 0 && StillNamed(dir, name.c_str(), opened)) {
      return fd;
    }
  }
  error = std::make_error_code(std::errc::file_exists);
  return UniqueFd();
}

// True when `name` exists in the folder `dir` only as a case alias of an entry
// named differently, so that writing to it would replace that other file.
bool IsCaseAlias(int dir, const std::string& name) {
  const UniqueFd folder(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.valid() && IgnoresCase(folder.get()) && !ListsExactName(folder.get(), name);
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

// The source device whose files the last clone could not serve. A file system
// that refuses one clone refuses them all, so the next file skips the try
// (copy_file_range still clones in the kernel where the two files allow it).
dev_t no_clone_device = 0;
bool no_clone_known = false;

// Copies the whole content: clone, then copy_file_range, then read/write.
std::error_code CopyContent(int from, int to, const struct stat& source) {
  const bool try_clone = !no_clone_known || no_clone_device != source.st_dev;
  if (try_clone) {
    if (::ioctl(to, FICLONE, from) == 0) {
      return {};
    }
    if (errno == EOPNOTSUPP || errno == ENOTTY || errno == EINVAL || errno == EXDEV ||
        errno == ENOSYS) {
      no_clone_device = source.st_dev;
      no_clone_known = true;
    }
  }
  const auto expected_size = static_cast<std::int64_t>(source.st_size);
  std::int64_t copied = 0;
  for (;;) {
    const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (count > 0) {
      copied += count;
      // The size read at the open is all there is: no call to find the end.
      if (copied == expected_size) {
        return {};
      }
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
  // The program never changes its user, so its ids are read once.
  static const uid_t euid = ::geteuid();
  bool chowned = false;
  if (euid == 0) {
    if (::fchown(to, source.st_uid, source.st_gid) == 0) {
      chowned = true;
    } else if (!IsUnsupportedMetadataError(errno)) {
      return LastError();
    }
  }
  mode_t mode = source.st_mode & 07777;
  // Set-user-id and set-group-id go only together with the owner they name.
  if ((mode & (S_ISUID | S_ISGID)) != 0) {
    static const gid_t egid = ::getegid();
    bool same_owner = chowned || source.st_uid == euid;
    bool same_group = chowned || source.st_gid == egid;
    struct stat copy {};
    if (::fstat(to, &copy) == 0) {
      same_owner = copy.st_uid == source.st_uid;
      same_group = copy.st_gid == source.st_gid;
    }
    if (!same_owner) {
      mode &= ~S_ISUID;
    }
    if (!same_group) {
      mode &= ~S_ISGID;
    }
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

// Refuses to replace a folder, and a file that the name reaches only as a
// case alias of another name.
std::error_code CheckReplaceable(int dir, const std::string& name) {
  struct stat existing {};
  if (::fstatat(dir, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
    return {};
  }
  if (S_ISDIR(existing.st_mode)) {
    return std::make_error_code(std::errc::is_a_directory);
  }
  // Renaming over a file of another letter case would silently replace it.
  if (IsCaseAlias(dir, name)) {
    return std::make_error_code(std::errc::file_exists);
  }
  return {};
}

// Whether linkat's AT_EMPTY_PATH serves this process (it needs a capability
// that a user may lack); learned at the first try.
bool empty_path_refused = false;

// Gives the unnamed file `fd` the name `name` in `dir`; EEXIST when the name
// is taken.
std::error_code LinkUnnamed(int fd, int dir, const std::string& name) {
  if (!empty_path_refused) {
    if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) {
      return {};
    }
    if (errno != ENOENT && errno != EPERM) {
      return LastError();
    }
    empty_path_refused = true;
  }
  const std::string fd_path = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, fd_path.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return {};
  }
  return LastError();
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

  // An unnamed file where the file system allows it, else a hidden name.
  std::string temp_name;
  UniqueFd to(::openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  const bool unnamed = to.valid();
  // A second descriptor keeps a named temporary file locked until it has
  // its final name (or is removed).
  UniqueFd temp_lock;
  if (!unnamed) {
    if (const std::error_code refused = CheckReplaceable(dir.get(), name)) {
      return refused;
    }
    RemoveDeadTemps(dir.get(), folder);
    to = CreateNamedTemp(dir.get(), temp_name, error);
    if (!to.valid()) {
      return error;
    }
    temp_lock = UniqueFd(::fcntl(to.get(), F_DUPFD_CLOEXEC, 0));
  }

  error = CopyContent(from.get(), to.get(), source_stat);
  if (!error) {
    error = CopyMetadata(from.get(), to.get(), source_stat);
  }
  // A complete unnamed copy goes straight to the final name when that is
  // free: one atomic step, with nothing to replace.
  bool linked_final = false;
  if (!error && unnamed) {
    error = LinkUnnamed(to.get(), dir.get(), name);
    linked_final = !error;
    if (error.value() == EEXIST) {
      error = CheckReplaceable(dir.get(), name);
      if (!error) {
        // linkat cannot replace a name: link under a temporary one, then rename.
        for (int attempt = 0; attempt < 100; ++attempt) {
          temp_name = TempName();
          error = LinkUnnamed(to.get(), dir.get(), temp_name);
          if (error.value() != EEXIST) {
            break;
          }
        }
        if (error) {
          temp_name.clear();
        }
      }
    }
  }
  if (to.Reset() != 0 && !error) {
    error = LastError();  // late write error (network file systems)
    if (linked_final) {
      ::unlinkat(dir.get(), name.c_str(), 0);  // the name was free before
    }
  }
  if (linked_final) {
    return error;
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
