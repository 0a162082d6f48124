// File status, folder test and file age (packed MS-DOS date and time).

#include <sys/stat.h>

#include <ctime>

#include "platform/files.h"
#include "platform/posix/long_path.h"

namespace brenvoll::platform {

std::error_code GetFileStatus(const std::string& path, FileStatus& status) {
  status = FileStatus{};
  struct stat st {};
  if (const std::error_code error = StatPath(path, st)) {
    return error;
  }
  status.is_directory = S_ISDIR(st.st_mode);
  status.is_regular = S_ISREG(st.st_mode);
  status.size = static_cast<std::int64_t>(st.st_size);
  status.mtime_sec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  status.mtime_nsec = static_cast<std::int32_t>(st.st_mtim.tv_nsec);
  status.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  return {};
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && !StatPath(path, st) && S_ISDIR(st.st_mode);
}

std::int32_t FileAge(const std::string& path) {
  struct stat st {};
  if (StatPath(path, st) || !S_ISREG(st.st_mode)) {
    return -1;
  }
  std::tm local {};
  const time_t seconds = st.st_mtim.tv_sec;
  if (::localtime_r(&seconds, &local) == nullptr) {
    return -1;
  }
  // The packed format holds 1980 to 2107 only. An existing file outside that
  // range is clamped to the nearest end, so that it still reads as a file
  // (-1 would make callers take it for a missing one).
  const int year = local.tm_year + 1900;
  if (year < 1980) {
    local = std::tm{};
    local.tm_year = 80;
    local.tm_mday = 1;
  } else if (year > 2107) {
    local = std::tm{};
    local.tm_year = 207;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
  }
  const std::uint32_t date = (static_cast<std::uint32_t>(local.tm_year - 80) << 9) |
                             (static_cast<std::uint32_t>(local.tm_mon + 1) << 5) |
                             static_cast<std::uint32_t>(local.tm_mday);
  // A leap second (tm_sec 60) would overflow the 5-bit field.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  const std::uint32_t time = (static_cast<std::uint32_t>(local.tm_hour) << 11) |
                             (static_cast<std::uint32_t>(local.tm_min) << 5) |
                             static_cast<std::uint32_t>(second / 2);
  return static_cast<std::int32_t>((date << 16) | time);
}

}  // namespace brenvoll::platform
