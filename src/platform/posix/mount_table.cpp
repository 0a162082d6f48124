// The roots of the local fixed disks, read from the mount table.

#include "platform/posix/mount_table.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace brenvoll::platform {

namespace {

// Kernel pseudo file systems: what they hold stands for no data of the user.
constexpr std::array<std::string_view, 21> kPseudo = {
    "proc",     "sysfs",    "devtmpfs",   "devpts",     "cgroup",  "cgroup2",
    "securityfs", "debugfs", "tracefs",   "pstore",     "bpf",     "configfs",
    "mqueue",   "hugetlbfs", "autofs",    "fusectl",    "binfmt_misc", "efivarfs",
    "selinuxfs", "rpc_pipefs", "nsfs"};

// Other file systems that never stand for a fixed disk even when their source
// is a device: memory, overlays, read-only images and optical media.
constexpr std::array<std::string_view, 6> kNotFixed = {"tmpfs",    "overlay", "squashfs",
                                                       "iso9660", "udf",     "ramfs"};

struct Mount {
  std::string device;  // major:minor
  std::string root;    // the part of the device's tree mounted here
  std::string point;
};

// Mount table fields escape blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
        field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
        field[i + 3] >= '0' && field[i + 3] <= '7') {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// True when `inner` lies strictly inside the folder `outer`.
bool IsInside(const std::string& inner, const std::string& outer) {
  if (outer == "/") {
    return inner.size() > 1 && inner[0] == '/';
  }
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
         inner[outer.size()] == '/';
}

bool ParseLine(const std::string& line, Mount& mount) {
  std::istringstream fields(line);
  std::string id, parent, device, root, point, options, field;
  if (!(fields >> id >> parent >> device >> root >> point >> options)) {
    return false;
  }
  while (fields >> field && field != "-") {
  }
  std::string type, source;
  if (field != "-" || !(fields >> type >> source)) {
    return false;
  }
  if (source.rfind("/dev/", 0) != 0 || IsPseudoFileSystem(type) ||
      std::find(kNotFixed.begin(), kNotFixed.end(), type) != kNotFixed.end()) {
    return false;
  }
  mount = {device, Unescape(root), Unescape(point)};
  return true;
}

std::string ReadMountInfo() {
  std::ifstream file("/proc/self/mountinfo");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

bool IsPseudoFileSystem(std::string_view type) {
  return std::find(kPseudo.begin(), kPseudo.end(), type) != kPseudo.end();
}

std::string MountTypeFromMountInfo(std::string_view mountinfo, std::uint64_t mount_id) {
  std::istringstream lines{std::string(mountinfo)};
  const std::string id = std::to_string(mount_id);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string field;
    if (!(fields >> field) || field != id) {
      continue;
    }
    while (fields >> field && field != "-") {
    }
    std::string type;
    if (field == "-" && fields >> type) {
      return type;
    }
  }
  return {};
}

bool IsPseudoMountPoint(int dir, const char* name) {
  // Looked up without triggering an automount, which would mount what the
  // walk is about to leave out.
  struct statx info {};
  if (::statx(dir, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_MNT_ID, &info) != 0 ||
      (info.stx_mask & STATX_MNT_ID) == 0) {
    return false;
  }
  return IsPseudoFileSystem(MountTypeFromMountInfo(ReadMountInfo(), info.stx_mnt_id));
}

std::vector<std::string> FixedRootsFromMountInfo(std::string_view mountinfo) {
  std::vector<Mount> mounts;
  std::istringstream lines{std::string(mountinfo)};
  for (std::string line; std::getline(lines, line);) {
    Mount mount;
    if (ParseLine(line, mount)) {
      mounts.push_back(std::move(mount));
    }
  }
  // A mount point inside another one is reached by the walk of the outer one.
  std::vector<Mount> outer;
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    const bool covered = std::any_of(mounts.begin(), mounts.end(), [&](const Mount& other) {
      return IsInside(mounts[i].point, other.point);
    });
    const bool repeated = std::any_of(mounts.begin(), mounts.begin() + static_cast<long>(i),
                                      [&](const Mount& other) { return other.point == mounts[i].point; });
    if (!covered && !repeated) {
      outer.push_back(mounts[i]);
    }
  }
  // A second mount of a part of a device already listed shows the same files.
  std::vector<Mount> kept;
  for (const Mount& mount : outer) {
    const bool shown = std::any_of(kept.begin(), kept.end(), [&](const Mount& other) {
      return other.device == mount.device &&
             (other.root == mount.root || IsInside(mount.root, other.root));
    });
    if (!shown) {
      kept.push_back(mount);
    }
  }
  std::vector<std::string> roots;
  for (const Mount& mount : kept) {
    roots.push_back(mount.point);
  }
  return roots;
}

std::vector<std::string> FixedDriveRoots() { return FixedRootsFromMountInfo(ReadMountInfo()); }

}  // namespace brenvoll::platform
