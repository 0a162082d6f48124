// Folders whose names ignore letter case, and the exact names they hold.

#include "platform/posix/case_folding.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>

#include "platform/files.h"
#include "platform/posix/long_path.h"
#include "platform/posix/unique_fd.h"

namespace brenvoll::platform {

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
  // File systems not listed above can still ignore case in single folders that carry the
  // case-folding flag; this ioctl needs a descriptor opened for reading.
  int flags = 0;
  return ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

bool ListsExactName(int dir, const std::string& name) {
  // Opening "." relative to `dir` gives a readable descriptor even when `dir` was opened with
  // O_PATH, which fdopendir cannot use.
  UniqueFd folder(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* listing = folder.valid() ? ::fdopendir(folder.get()) : nullptr;
  if (listing == nullptr) {
    return false;
  }
  // After fdopendir succeeds, closedir owns the descriptor, so UniqueFd must not close it too.
  folder.Release();
  bool exact = false;
  while (const dirent* item = ::readdir(listing)) {
    // Names are compared byte for byte, so an entry that differs only in letter case does not
    // count.
    if (name == item->d_name) {
      exact = true;
      break;
    }
  }
  ::closedir(listing);
  return exact;
}

bool FolderNamesIgnoreCase(const std::string& path) {
  // The nearest existing folder is opened, so a destination whose folders do not exist yet is
  // judged by the folder that would hold it.
  const UniqueFd folder = OpenNearestExisting(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return folder.valid() && IgnoresCase(folder.get());
}

bool ExactNameExists(const std::string& path) {
  // For "/a/b" the folder is "/a"; for "/b" it is "/"; for "b" it is ".", and slash + 1 wraps from
  // npos to 0, so the name is the whole path.
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::error_code error;
  // O_PATH is enough here because ListsExactName reopens the folder for reading.
  const UniqueFd dir = OpenPath(folder, O_PATH | O_DIRECTORY | O_CLOEXEC, error);
  return dir.valid() && ListsExactName(dir.get(), path.substr(slash + 1));
}

}  // namespace brenvoll::platform
