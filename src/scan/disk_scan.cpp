#include "scan/disk_scan.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text_compare.h"
#include "support/file_routines.h"
#include "support/text_routines.h"

namespace brenvoll {
namespace {

// The exact mask that selects the one-pass walk (compared byte for byte).
constexpr std::string_view kAllFiles = "*.*";

// Puts the critical-error mode in force for one folder level and restores the
// mode it found when the level ends, also when an exception passes.
class ErrorModeScope {
 public:
  ErrorModeScope() : previous_(platform::SetErrorMode(platform::kSemFailCriticalErrors)) {}
  ~ErrorModeScope() { platform::SetErrorMode(previous_); }
  ErrorModeScope(const ErrorModeScope&) = delete;
  ErrorModeScope& operator=(const ErrorModeScope&) = delete;

 private:
  unsigned previous_;
};

// Calls a callback through a copy, so that a callback that rebinds itself
// does not destroy the function it is running in.
template <typename Callback, typename... Args>
void Fire(const Callback& callback, Args&&... args) {
  if (callback) {
    Callback copy = callback;
    copy(std::forward<Args>(args)...);
  }
}

}  // namespace

TDiskScan::TDiskScan() = default;
TDiskScan::~TDiskScan() = default;

void TDiskScan::Scan() {
  stopped_ = false;
  try {
    ScanRoot(start_directory_);
  } catch (...) {
    Fire(OnScanFinish, *this);
    throw;
  }
  Fire(OnScanFinish, *this);
}

void TDiskScan::Stop() { stopped_ = true; }

void TDiskScan::ClearExcludedFolders() { excluded_folders_.clear(); }

void TDiskScan::AddExcludedFolder(const std::string& folder) {
  if (!folder.empty()) {
    excluded_folders_.push_back(UpperAscii(DropTrailingBackslash(folder)));
  }
}

void TDiskScan::SetStartDirectory(const std::string& value) {
  start_directory_ = DropTrailingBackslash(value);
}

void TDiskScan::DirFound(const std::string& folder) { Fire(OnDirFound, *this, folder); }

void TDiskScan::ScanRoot(const std::string& folder) {
  if (!folder.empty()) {
    ScanFolder(folder);
    return;
  }
  // The platform lists each fixed disk once, leaving out roots that lie inside
  // another listed root, so no file is reported twice.
  for (const std::string& root : platform::FixedDriveRoots()) {
    ScanFolder(DropTrailingBackslash(root));
  }
}

void TDiskScan::ScanFolder(const std::string& folder) {
  if (stopped_ || folder.empty() || IsExcludedFolder(folder) ||
      (IgnoreTempFolders && IsTempFolder(folder))) {
    return;
  }
  const ErrorModeScope error_mode;
  if (RecurseDirectories) {
    DirFound(folder);
  }
  Fire(ProcessMessages);

  // The root already ends in the delimiter; its entries must not get a second.
  std::string prefix = folder;
  if (prefix.back() != platform::PathDelimiter()) {
    prefix += platform::PathDelimiter();
  }

  platform::DirectoryEntry entry;
  if (FileMask != kAllFiles) {
    platform::DirectoryReader files(folder, FileMask);
    ReportUnreadable(folder, files);
    while (files.Next(entry)) {
      if (OnFileFound && AttributesAccepted(entry.attributes)) {
        Fire(OnFileFound, *this, prefix + entry.name);
      }
    }
  }
  if (RecurseDirectories || FileMask == kAllFiles) {
    platform::DirectoryReader entries(folder, kAllFiles);
    if (FileMask == kAllFiles) {
      ReportUnreadable(folder, entries);
    }
    // The reader never returns "." or "..": every folder it reports is
    // entered, dot-folders included (that is how POSIX hides a folder).
    while (entries.Next(entry)) {
      if ((entry.attributes & platform::kAttrDirectory) != 0 && RecurseDirectories) {
        ScanFolder(prefix + entry.name);
      }
      if (FileMask == kAllFiles && OnFileFound && AttributesAccepted(entry.attributes)) {
        Fire(OnFileFound, *this, prefix + entry.name);
      }
    }
  }
}

void TDiskScan::ReportUnreadable(const std::string& folder,
                                 const platform::DirectoryReader& reader) {
  const std::error_code error = reader.OpenError();
  if (!error || error == std::errc::no_such_file_or_directory ||
      error == std::errc::not_a_directory) {
    return;  // readable, or gone since it was listed: nothing is left out
  }
  Fire(OnFolderError, *this, folder, error);
}

bool TDiskScan::AttributesAccepted(unsigned attributes) const {
  if ((attributes & platform::kAttrDirectory) != 0) {
    return false;
  }
  if ((attributes & platform::kAttrHidden) != 0 && !IncludeHiddenFiles) {
    return false;
  }
  if ((attributes & platform::kAttrSystem) != 0 && !IncludeSystemFiles) {
    return false;
  }
  return true;
}

bool TDiskScan::IsExcludedFolder(const std::string& folder) const {
  const std::string key = UpperAscii(DropTrailingBackslash(folder));
  for (const std::string& excluded : excluded_folders_) {
    if (platform::SameFolderPath(excluded, key)) {
      return true;
    }
  }
  return false;
}

bool TDiskScan::IsTempFolder(const std::string& folder) {
  const char d = platform::PathDelimiter();
  const std::string text = UpperAscii(AddTrailingBackslash(folder));
  const std::array<std::string, 4> markers = {std::string(1, d) + "TEMP" + d, "CACHE",
                                              std::string(1, d) + "RECYCLE",
                                              std::string(1, d) + "TEMPORARY"};
  for (const std::string& marker : markers) {
    if (text.find(marker) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::string TDiskScan::DropTrailingBackslash(const std::string& path) {
  std::string result = path;
  if (!result.empty() && result.back() == platform::PathDelimiter() &&
      !platform::IsRootPath(result)) {
    result.pop_back();
  }
  return result;
}

}  // namespace brenvoll
