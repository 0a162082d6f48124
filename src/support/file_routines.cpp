// Path, folder, copy and file-time routines built on the platform's file
// services. None of them raises: failures come back as results.

#include "support/file_routines.h"

#include <chrono>
#include <limits>

#include "platform/clock.h"
#include "support/text_routines.h"

namespace brenvoll {

namespace {

// Removes every character with a code below 33 (the control characters and the space) from both
// ends. The first < last test makes an all-blank text come out empty.
std::string Trim(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) < 33) {
    ++first;
  }
  while (last > first && static_cast<unsigned char>(text[last - 1]) < 33) {
    --last;
  }
  return text.substr(first, last - first);
}

// Position just after the last folder delimiter; 0 when there is none.
std::size_t NameStart(const std::string& path) {
  // Scans from the end so that the last delimiter wins. For example, a path whose last delimiter
  // is at index 3 gives 4, the index of the first character of the name.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (platform::IsFolderDelimiter(path[i - 1])) {
      return i;
    }
  }
  return 0;
}

// 100-nanosecond intervals from 1 January 1601 to 1 January 1970.
constexpr FileTime kUnixEpochAsFileTime = 116'444'736'000'000'000ULL;
// One second is 10,000,000 ticks of 100 ns.
constexpr FileTime kTicksPerSecond = 10'000'000ULL;

// Splits the ticks into whole days and ticks of the day. It shifts the day number to count from
// 1970 so that sys_days can give the calendar date, then encodes it with the time cut to whole
// milliseconds; finer ticks are dropped, not rounded. The result is false when TryEncodeDateTime
// rejects the date, for example a year after 9999.
bool TryFileTimeAsDateTime(FileTime time, TDateTime& result) {
  using namespace std::chrono;
  const FileTime ticks_per_day = kTicksPerSecond * 86'400ULL;
  // Days from 1601-01-01 to 1970-01-01.
  constexpr std::int64_t kEpochDays = 134'774;
  // Example: a time equal to kUnixEpochAsFileTime, 116444736000000000, divided by 864000000000
  // ticks per day is exactly 134774 days, so day_number is 0, which is 1 January 1970.
  const auto day_number = static_cast<std::int64_t>(time / ticks_per_day) - kEpochDays;
  const FileTime of_day = time % ticks_per_day;
  const year_month_day date{sys_days{days{day_number}}};
  // 10,000 ticks make one millisecond. The hour, minute, second and millisecond are then cut from
  // this count, which stays below 86,400,000.
  const auto millisecond_of_day = static_cast<int>(of_day / 10'000ULL);
  return TryEncodeDateTime(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                           static_cast<int>(unsigned(date.day())), millisecond_of_day / 3'600'000,
                           millisecond_of_day / 60'000 % 60, millisecond_of_day / 1000 % 60,
                           millisecond_of_day % 1000, result);
}

}  // namespace

// Trims first, so a trailing delimiter followed by blanks is still found. IsRootPath keeps the
// root's own delimiter.
std::string RemoveTrailingDelimiter(const std::string& path) {
  std::string result = Trim(path);
  if (!result.empty() && platform::IsTrailingDelimiter(result.back()) &&
      !platform::IsRootPath(result)) {
    result.pop_back();
  }
  return result;
}

// An empty path stays empty rather than becoming a bare delimiter.
std::string AddTrailingBackslash(const std::string& path) {
  std::string result = Trim(path);
  if (!result.empty() && !platform::IsTrailingDelimiter(result.back())) {
    result += platform::PathDelimiter();
  }
  return result;
}

std::string ExtractFilePath(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string ExtractFileName(const std::string& path) { return path.substr(NameStart(path)); }

std::string ExtractFileExt(const std::string& path) {
  // A dot that lies before the name start belongs to a folder name, so the path has no extension.
  // A name that ends in "." gets the lone dot as its extension.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < NameStart(path)) {
    return {};
  }
  return path.substr(dot);
}

// The base loses its trailing delimiter before the separator and number are added. For example,
// base "out" with separator "_" tries "out_2", "out_3" and so on. If every candidate up to the
// limit exists, the last one tried is returned.
std::string UniqueFolderName(const std::string& base, const std::string& separator) {
  constexpr int kMaxCandidates = 20'000'000;
  std::string candidate = base;
  if (!platform::FolderExists(candidate)) {
    return candidate;
  }
  const std::string stem = RemoveTrailingDelimiter(base) + separator;
  for (int n = 2; n <= kMaxCandidates; ++n) {
    candidate = stem + std::to_string(n);
    if (!platform::FolderExists(candidate)) {
      break;
    }
  }
  return candidate;
}

bool FolderExistsQuiet(const std::string& path) {
  // Checks with the critical-error mode in force, then puts back the mode it found.
  const unsigned previous = platform::SetErrorMode(platform::kSemFailCriticalErrors);
  const bool exists = platform::FolderExists(path);
  platform::SetErrorMode(previous);
  return exists;
}

bool EnsureFolder(const std::string& path, const platform::FolderModel* model) {
  // The root and the empty path are never created (one trailing delimiter
  // ignored, as the creation itself does).
  std::string folder = path;
  // The size() > 1 test keeps a lone delimiter from being stripped to empty. The stripped copy is
  // used only for the checks; the original path goes to ForceDirectories.
  if (folder.size() > 1 && platform::IsTrailingDelimiter(folder.back())) {
    folder.pop_back();
  }
  if (folder.empty() || platform::IsRootPath(folder)) {
    return false;
  }
  // A truthy result from ForceDirectories means failure and gives false. On success, FolderExists
  // must still confirm that the folder is there.
  return !platform::ForceDirectories(path, model) && platform::FolderExists(path);
}

bool CheckOrCreateFolder(const std::string& path, const platform::FolderModel* model) {
  // An existing folder is accepted without any attempt to create it.
  return FolderExistsQuiet(path) || EnsureFolder(path, model);
}

bool CopyFileChecked(const std::string& source, const std::string& destination) {
  // CopyFileAtomic signals failure with a truthy result, so the negation is true on success.
  return !platform::CopyFileAtomic(source, destination);
}

bool GetFileSizeAndTime(const std::string& path, std::int64_t& size, TDateTime& time) {
  size = 0;
  time = 0;
  platform::FileStatus status;
  // GetFileStatus also signals failure with a truthy result.
  if (path.empty() || platform::GetFileStatus(path, status)) {
    return false;
  }
  size = status.size;
  // Times before 1601 have no file time.
  const std::int64_t seconds_from_1601 =
      status.mtime_sec + static_cast<std::int64_t>(kUnixEpochAsFileTime / kTicksPerSecond);
  // The Unix seconds plus 11,644,473,600 give seconds since 1601. The upper bound keeps the
  // multiplication by 10,000,000, plus the sub-second ticks, inside the signed 64-bit range.
  if (seconds_from_1601 < 0 ||
      seconds_from_1601 > std::numeric_limits<std::int64_t>::max() / 10'000'000 - 1) {
    return false;
  }
  // Nanoseconds are cut to 100-ns ticks; for example, an mtime_nsec of 250 adds 2 ticks.
  const FileTime file_time = static_cast<FileTime>(seconds_from_1601) * kTicksPerSecond +
                             static_cast<FileTime>(status.mtime_nsec / 100);
  // A file time of exactly zero is returned as time 0, the "no date" value, and still counts as
  // success.
  if (file_time == 0) {
    return true;
  }
  TDateTime converted = 0;
  if (!TryFileTimeAsDateTime(file_time, converted)) {
    return false;
  }
  time = converted;
  return true;
}

TDateTime FileTimeAsDateTime(FileTime time) {
  TDateTime result = 0;
  // A zero time, or one that cannot be converted, gives 0, the "no date" value.
  if (time == 0 || !TryFileTimeAsDateTime(time, result)) {
    return 0;
  }
  return result;
}

TDateTime FileDateOrNow(std::int32_t packed) {
  const auto value = static_cast<std::uint32_t>(packed);
  // The high half is the date: years since 1980 in bits 9 to 15, the month in bits 5 to 8 and the
  // day in bits 0 to 4. The low half is the time: hours in bits 11 to 15, minutes in bits 5 to 10
  // and halved seconds in bits 0 to 4.
  const std::uint32_t date = value >> 16;
  const std::uint32_t time = value & 0xFFFFu;
  TDateTime result = 0;
  // Example: whatever the date, a time of 0x6C3F decodes as 13:33 with 2 × 31 = 62 seconds. That
  // fails the encoding, so Now() is returned. A zero date part gives month 0, which also falls
  // back to Now().
  if (TryEncodeDateTime(static_cast<int>(1980 + (date >> 9)), static_cast<int>((date >> 5) & 0x0F),
                        static_cast<int>(date & 0x1F), static_cast<int>(time >> 11),
                        static_cast<int>((time >> 5) & 0x3F), static_cast<int>(2 * (time & 0x1F)),
                        0, result)) {
    return result;
  }
  return Now();
}

std::string FileNameWithoutExt(const std::string& path) {
  const std::string name = ExtractFileName(path);
  // Cuts the extension's length off the name; for example, "b.tar.gz" gives "b.tar".
  return name.substr(0, name.size() - ExtractFileExt(name).size());
}

bool FileHasExtension(const std::string& path, const std::string& extension) {
  std::string wanted = extension;
  // A leading '*' is dropped so that "*.txt" and ".txt" match alike. The comparison ignores ASCII
  // letter case, and an empty extension matches a file that has none.
  if (!wanted.empty() && wanted.front() == '*') {
    wanted.erase(0, 1);
  }
  return UpperAscii(ExtractFileExt(path)) == UpperAscii(wanted);
}

}  // namespace brenvoll
