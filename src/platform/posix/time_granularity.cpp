// The step in which a file system keeps modification times.

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/files.h"
#include "platform/posix/long_path.h"
#include "platform/posix/mount_table.h"

namespace brenvoll::platform {

namespace {

constexpr std::int64_t kFatStepNs = 2'000'000'000;
constexpr std::int64_t kExfatStepNs = 10'000'000;

// FUSE drivers all share one magic number; the mount table names the driver
// ("fuse.fusefat", "fuseblk.exfat"). An unknown driver counts as exact, so
// that a real change is never taken for rounding.
std::int64_t FuseStep(int fd) {
  struct statx info {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) != 0 ||
      (info.stx_mask & STATX_MNT_ID) == 0) {
    return 0;
  }
  std::ifstream file("/proc/self/mountinfo");
  std::ostringstream text;
  text << file.rdbuf();
  const std::string type = MountTypeFromMountInfo(text.str(), info.stx_mnt_id);
  const std::size_t dot = type.find('.');
  if (dot == std::string::npos) {
    return 0;
  }
  const std::string_view driver = std::string_view(type).substr(dot + 1);
  if (driver.find("exfat") != std::string_view::npos) {
    return kExfatStepNs;
  }
  if (driver.find("fat") != std::string_view::npos ||
      driver.find("msdos") != std::string_view::npos) {
    return kFatStepNs;
  }
  return 0;
}

}  // namespace

std::int64_t ModificationTimeGranularityNs(const std::string& path) {
  const UniqueFd fd = OpenNearestExisting(path, O_PATH | O_CLOEXEC);
  struct statfs info {};
  if (!fd.valid() || ::fstatfs(fd.get(), &info) != 0) {
    return 0;
  }
  switch (static_cast<unsigned long>(info.f_type)) {
    case MSDOS_SUPER_MAGIC:
      return kFatStepNs;
    case EXFAT_SUPER_MAGIC:
      return kExfatStepNs;
    case FUSE_SUPER_MAGIC:
      return FuseStep(fd.get());
    default:
      return 0;
  }
}

}  // namespace brenvoll::platform
