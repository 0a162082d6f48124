#pragma once

// File system services of the platform. Every function reports failure
// through its result and never throws. Paths are UTF-8 text as the file
// system gives it; a path longer than the system's limit is served inside
// this layer (callers always pass whole paths).

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace brenvoll::platform {

// --- Delimiters --------------------------------------------------------------

// The character put between folders ("/" on POSIX).
char PathDelimiter();
// True for the characters at which the folder part of a path ends: the folder
// part runs up to and including the last such character ("/" on POSIX; "\" and
// ":" on Windows).
bool IsFolderDelimiter(char c);
// True for the characters accepted as a trailing delimiter of a folder path
// ("/" on POSIX; "\" and "/" on Windows).
bool IsTrailingDelimiter(char c);
// True when removing a trailing delimiter from `path` would leave no folder:
// the root "/" on POSIX.
bool IsRootPath(std::string_view path);

// --- Attributes --------------------------------------------------------------

inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
// What an attribute read gives when the attributes could not be read.
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// A file's attribute bits together with the state the file had when they were
// read. Writing the value back with the archive bit cleared records that state,
// so a change made to the file after the read keeps the archive bit set.
struct FileAttributes {
  std::uint32_t bits = kInvalidAttributes;
  bool valid = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t mtime_ns = 0;  // modification time, nanoseconds since 1970 (UTC)
  std::int64_t size = 0;
};

FileAttributes ReadFileAttributes(const std::string& path);
// Writes the read-only and archive bits of `attributes` to the file at `path`.
// Other bits are derived from the file (directory, hidden) and are not written.
// A value that was not read successfully (valid false) changes nothing and
// gives an error.
std::error_code WriteFileAttributes(const std::string& path, const FileAttributes& attributes);

// --- Status ------------------------------------------------------------------

struct FileStatus {
  bool is_directory = false;
  bool is_regular = false;
  std::int64_t size = 0;
  std::int64_t mtime_sec = 0;  // modification time in UTC, seconds since 1970
  std::int32_t mtime_nsec = 0;
  std::uint32_t mode = 0;      // permission bits
};

// Status of the file or folder at `path`, following symbolic links.
std::error_code GetFileStatus(const std::string& path, FileStatus& status);
// True when `path` names an existing folder.
bool FolderExists(const std::string& path);
// The file's modification time as a packed MS-DOS date and time in local time
// (seconds rounded down to an even number); -1 when `path` is no regular file.
std::int32_t FileAge(const std::string& path);
// The step, in nanoseconds, in which the file system that holds `path` (or
// would hold it, when it does not exist yet) keeps modification times: 2 s on
// FAT, 10 ms on exFAT, 0 where times are kept exactly or the step is unknown.
std::int64_t ModificationTimeGranularityNs(const std::string& path);
// True when the file system that holds `path` (or would hold it, when it does
// not exist yet) ignores letter case in names: FAT, exFAT, NTFS, case-folding
// folders and the like.
bool FolderNamesIgnoreCase(const std::string& path);
// True when the folder of `path` lists an entry named exactly as the last name
// of `path`, letter case included; where names ignore case, a file reached
// only through a name of other letter case is another file.
bool ExactNameExists(const std::string& path);

// --- Changing the file system -------------------------------------------------

// Copies `source` over `destination`: the content goes into a temporary file
// in the destination's folder, readable by its owner only until complete,
// which then takes the source's modification time, permission bits, `user.`
// extended attributes (and owner and group when running as root) and replaces
// the destination in one step. On failure the destination is left untouched and
// no temporary file stays behind. Where the destination's folder ignores letter
// case (FAT, exFAT, NTFS, case-folding folders), a destination that exists only
// as a name of other letter case is another file: it is not replaced, and the
// copy fails with file_exists. Where the file system offers no unnamed
// temporary files, the temporary file has a hidden name and stays locked
// (flock) while it is written; the first such copy into a folder removes the
// hidden temporary files there that no live writer holds locked.
std::error_code CopyFileAtomic(const std::string& source, const std::string& destination);

// Folders that a copy creates inside a job's destination stand for folders of
// the job's source: a folder created at `destination_root`/rel takes the
// permission bits (and, when running as root, the owner) of `source_root`/rel.
struct FolderModel {
  std::string destination_root;
  std::string source_root;
};

// Creates `path` and every missing parent. One trailing delimiter is ignored.
// Without a model (or outside its destination root) new folders get 0777 less
// the umask.
std::error_code ForceDirectories(const std::string& path, const FolderModel* model = nullptr);

// Flushes the file system that holds `path` to disk.
std::error_code FlushFileSystem(const std::string& path);

// --- Enumeration -------------------------------------------------------------

struct DirectoryEntry {
  std::string name;
  // kAttr* bits: directory and hidden only. The read-only and archive bits
  // are never set here (they would cost a status read of every file);
  // ReadFileAttributes gives them.
  std::uint32_t attributes = 0;
};

// Enumerates one folder in the order the file system returns its entries.
// Only regular files (also through a symbolic link) and real folders are
// returned; "." and "..", folder links, FIFOs, sockets, devices and the mount
// points of the kernel's pseudo file systems (proc, sysfs, devtmpfs and the
// like) never are. Any number of readers may be open at once, one per level of
// a walk however deep: beyond a share of the descriptor limit, older readers
// keep their remaining entries in memory instead of an open folder. A reader
// is used on the thread that made it.
// With a mask other than "*.*", only names matching it are returned (Windows
// wildcards "*" and "?", letter case ignored).
class DirectoryReader {
 public:
  explicit DirectoryReader(const std::string& folder, std::string_view mask = "*.*");
  ~DirectoryReader();
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;

  // False when the folder could not be opened; it then yields no entry.
  bool IsOpen() const;
  // Why the folder could not be opened; no error when it was.
  std::error_code OpenError() const;
  // The next entry; false at the end.
  bool Next(DirectoryEntry& entry);

 private:
  struct State;
  State* state_;
};

// The roots of the local fixed disks, in the order the system lists them
// (mount points of disk file systems; never pseudo file systems).
std::vector<std::string> FixedDriveRoots();

// The folder of the running program file, without a trailing delimiter.
std::string ExecutableFolder();

}  // namespace brenvoll::platform
