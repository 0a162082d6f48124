#pragma once

namespace brenvoll::platform {

// Extended attribute that marks a file's archive bit as cleared. Its value
// records the device, inode, modification time and size the file had when the
// bit was cleared; the bit reads as cleared only while these still match.
// Copies never carry it, so a copy reads as changed.
inline constexpr char kArchiveStampName[] = "user.brenvoll.archive";

}  // namespace brenvoll::platform
