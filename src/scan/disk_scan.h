#pragma once

#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace brenvoll {

class TDiskScan;
namespace platform {
class DirectoryReader;
}

using TNotifyFilenameFoundEvent = std::function<void(TDiskScan& sender, const std::string& file_name)>;
using TNotifyDirectoryFoundEvent = std::function<void(TDiskScan& sender, const std::string& directory)>;
using TNotifyEvent = std::function<void(TDiskScan& sender)>;
using TNotifyFolderErrorEvent =
    std::function<void(TDiskScan& sender, const std::string& folder, const std::error_code& error)>;

// Walks a folder tree and reports, one callback at a time, every file that
// its settings select. Keeps no record of what it finds.
class TDiskScan {
 public:
  TDiskScan();
  virtual ~TDiskScan();

  void Scan();
  void Stop();
  void ClearExcludedFolders();
  void AddExcludedFolder(const std::string& folder);

  const std::string& StartDirectory() const { return start_directory_; }
  void SetStartDirectory(const std::string& value);

  std::string FileMask = "*.*";
  bool RecurseDirectories = true;
  TNotifyFilenameFoundEvent OnFileFound;
  TNotifyDirectoryFoundEvent OnDirFound;
  TNotifyEvent OnScanFinish;
  // Called for a folder the walk should enter but cannot read (its files
  // would otherwise be left out unseen); not for one that has vanished.
  TNotifyFolderErrorEvent OnFolderError;
  bool IncludeHiddenFiles = true;
  bool IncludeSystemFiles = true;
  bool DocumentFoldersOnly = false;
  bool IgnoreTempFolders = false;

  // Lets pending window messages run; called once for every folder entered.
  // The front sets it; without one nothing happens.
  std::function<void()> ProcessMessages;

 protected:
  virtual void DirFound(const std::string& folder);

 private:
  void ScanRoot(const std::string& folder);
  void ScanFolder(const std::string& folder);
  void ReportUnreadable(const std::string& folder, const platform::DirectoryReader& reader);
  bool AttributesAccepted(unsigned attributes) const;
  bool IsExcludedFolder(const std::string& folder) const;
  static bool IsTempFolder(const std::string& folder);
  static std::string DropTrailingBackslash(const std::string& path);

  std::string start_directory_;
  std::vector<std::string> excluded_folders_;
  bool stopped_ = false;
};

}  // namespace brenvoll
