/*
 * Mounts a tmpfs of the given size, without set-user-id or device files, on an existing folder
 * when running as root; otherwise, or when mount fails, it records why in error_ and stays
 * unmounted.
 */
#include "testkit/tmpfs_mount.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brenvoll::testkit {

TmpfsMount::TmpfsMount(const std::string& folder, const std::string& size) : folder_(folder) {
  if (::geteuid() != 0) {
    error_ = "mounting a tmpfs needs root";
    return;
  }
  const std::string options = "size=" + size + ",mode=0755";
  if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    error_ = std::string("mount: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

TmpfsMount::~TmpfsMount() {
  // MNT_DETACH unmounts even while files inside are still open.
  if (mounted_) {
    ::umount2(folder_.c_str(), MNT_DETACH);
  }
}

}  // namespace brenvoll::testkit
