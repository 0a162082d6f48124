#pragma once

#include <string>

namespace brenvoll::platform {

// True when the names in the open folder `folder` ignore letter case: FAT,
// exFAT, NTFS, HFS and HFS+ drives, FUSE file systems (ntfs-3g, exfat-fuse,
// fusefat and the like), SMB shares, and single case-folding folders of ext4,
// f2fs and tmpfs. `folder` must be opened for reading (not O_PATH).
bool IgnoresCase(int folder);

// True when the folder `dir` (any descriptor of it) lists an entry named
// exactly `name`, letter case included.
bool ListsExactName(int dir, const std::string& name);

}  // namespace brenvoll::platform
