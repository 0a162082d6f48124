/*
 * Parses mount-table text given inline, so these tests depend on no state of the running system.
 * FixedRootsFromMountInfo picks the disk mounts that serve as roots. MountTypeFromMountInfo finds
 * a mount's type by its id, and IsPseudoFileSystem classifies a type name.
 */
#include "platform/posix/mount_table.h"

#include <gtest/gtest.h>

namespace brenvoll::platform {
namespace {

TEST(FixedDriveRoots, KeepsOuterDiskMountsInListedOrder) {
  // Lines that cannot be parsed, such as "garbage line", are ignored.
  const char* mountinfo =
      "22 1 253:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
      "23 22 0:21 / /proc rw - proc proc rw\n"
      "24 22 0:22 / /run rw,nosuid shared:5 - tmpfs tmpfs rw,mode=755\n"
      "25 22 253:2 / /home rw shared:2 - ext4 /dev/vda2 rw\n"
      "26 22 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
      "27 1 8:17 / /media/usb\\040disk rw master:3 - vfat /dev/sdb1 rw\n"
      "28 1 8:33 / /srv/data rw - xfs /dev/sdc1 rw\n"
      "29 1 8:33 /exports /export rw - xfs /dev/sdc1 rw\n"
      "30 1 8:49 / /srv/data rw - btrfs /dev/sdd1 rw\n"
      "garbage line\n";
  // Every other disk mount lies inside "/", whose walk reaches it.
  EXPECT_EQ(FixedRootsFromMountInfo(mountinfo), std::vector<std::string>{"/"});

  // "/home" is kept, and the mount beneath it is dropped. "\040" becomes a blank. "/srv/data" is
  // listed once, although two devices are mounted there. "/export", whose line mounts "/exports"
  // of its device, is not listed, and neither are the read-only iso9660 or the nfs mount. The
  // listed order is kept.
  const char* without_root =
      "25 1 253:2 / /home rw shared:2 - ext4 /dev/vda2 rw\n"
      "27 1 8:17 / /media/usb\\040disk rw master:3 - vfat /dev/sdb1 rw\n"
      "31 25 253:9 / /home/alice/vault rw - ext4 /dev/mapper/vault rw\n"
      "28 1 8:33 / /srv/data rw - xfs /dev/sdc1 rw\n"
      "29 1 8:33 /exports /export rw - xfs /dev/sdc1 rw\n"
      "30 1 8:49 / /srv/data rw - btrfs /dev/sdd1 rw\n"
      "32 1 8:65 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
      "33 1 0:40 / /mnt/net rw - nfs server:/share rw\n";
  EXPECT_EQ(FixedRootsFromMountInfo(without_root),
            (std::vector<std::string>{"/home", "/media/usb disk", "/srv/data"}));
}

TEST(MountTable, TypeOfAMountById) {
  const char* mountinfo =
      "22 1 253:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
      "23 22 0:21 / /proc rw - proc proc rw\n"
      "25 22 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw,size=4k\n"
      "26 22 0:22 / /run rw,nosuid shared:5 opt:1 - tmpfs tmpfs rw,mode=755\n"
      "27 26 0:23 / /run/user/1000/doc rw - fuse.portal portal rw\n"
      "garbage line\n";
  struct Row {
    std::uint64_t id;
    const char* type;
    bool pseudo;
  };
  // The id is the first field of a line. An unknown id gives an empty type, which is not pseudo.
  // tmpfs and the fuse type count as real, and the "opt:1" field before "-" does not disturb the
  // parse.
  const Row rows[] = {{22, "ext4", false},  {23, "proc", true},         {25, "devtmpfs", true},
                      {26, "tmpfs", false}, {27, "fuse.portal", false}, {2, "", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(MountTypeFromMountInfo(mountinfo, row.id), row.type);
    EXPECT_EQ(IsPseudoFileSystem(row.type), row.pseudo);
  }
  for (const char* pseudo : {"sysfs", "cgroup2", "autofs", "binfmt_misc", "nsfs"}) {
    EXPECT_TRUE(IsPseudoFileSystem(pseudo)) << pseudo;
  }
}

}  // namespace
}  // namespace brenvoll::platform
