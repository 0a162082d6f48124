#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brenvoll::platform {

// The roots of local disk file systems listed in `mountinfo` (the text of
// /proc/self/mountinfo), in listed order. Only mounts of a device under /dev/
// with a disk file system count; a root inside another listed root, and a
// second mount of a part of a device that is already listed, are left out so
// that every file is reached once.
std::vector<std::string> FixedRootsFromMountInfo(std::string_view mountinfo);

// The file system type of the mount with id `mount_id` in `mountinfo`; empty
// when it is not listed.
std::string MountTypeFromMountInfo(std::string_view mountinfo, std::uint64_t mount_id);

// True for the kernel's pseudo file systems (proc, sysfs, devtmpfs, cgroup and
// the like), whose files stand for no data of the user.
bool IsPseudoFileSystem(std::string_view type);

// True when the entry `name` of the open folder `dir` is the mount point of a
// pseudo file system. Cheap enough only for entries already seen to lie on
// another device than their folder.
bool IsPseudoMountPoint(int dir, const char* name);

}  // namespace brenvoll::platform
