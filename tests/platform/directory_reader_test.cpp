/*
 * Checks DirectoryReader listings, the wildcard matcher, and how readers behave when file
 * descriptors run short or a folder holds mount points of pseudo file systems. ReadAll drains one
 * reader into a name-to-attributes map, so whole listings can be compared at once. MakeFolders and
 * ReadInterleaved keep many readers part way through their listings under a descriptor limit from
 * testkit, and then require every reader to finish with its three files. MountedType reads the
 * mount table, so a missing proc, sys or dev entry is only required where that folder really
 * carries such a file system.
 */
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/posix/wildcard.h"
#include "testkit/descriptor_limit.h"
#include "testkit/temp_dir.h"
#include "testkit/tmpfs_mount.h"

namespace brenvoll::platform {
namespace {

using testkit::TempDir;
using testkit::WriteFile;

// The default mask "*.*" also takes names without a dot, as the mask table shows. Because a
// std::map orders its keys, callers compare listings without regard to the order in which the
// reader delivers entries.
std::map<std::string, std::uint32_t> ReadAll(const std::string& folder,
                                             std::string_view mask = "*.*") {
  std::map<std::string, std::uint32_t> entries;
  DirectoryReader reader(folder, mask);
  EXPECT_TRUE(reader.IsOpen());
  DirectoryEntry entry;
  while (reader.Next(entry)) {
    // emplace reports false in second when the name is already present, so an entry that the
    // reader yields twice fails the test and names the entry.
    EXPECT_TRUE(entries.emplace(entry.name, entry.attributes).second) << entry.name;
  }
  return entries;
}

// A leading dot gives kAttrHidden, and only real directories get kAttrDirectory. A link to a file
// is listed as a plain file, while the folder link, the dangling link and the fifo must not appear
// at all.
TEST(DirectoryReader, ReportsFilesAndRealFoldersOnly) {
  TempDir dir;
  WriteFile(dir / "plain.txt", "a");
  WriteFile(dir / ".hidden", "b");
  WriteFile(dir / "locked", "c");
  ::chmod((dir / "locked").c_str(), 0444);
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_directory(dir / ".config");
  std::filesystem::create_symlink(dir / "plain.txt", dir / "file-link");
  std::filesystem::create_directory_symlink(dir / "sub", dir / "folder-link");
  std::filesystem::create_symlink(dir / "missing", dir / "dangling-link");
  // The fifo is neither a regular file nor a folder, which is why it has no row in the expected
  // map.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

  const std::map<std::string, std::uint32_t> expected = {
      {"plain.txt", 0},
      {".hidden", kAttrHidden},
      {"locked", 0},  // read-only shows in ReadFileAttributes, not here
      {"sub", kAttrDirectory},
      {".config", kAttrDirectory | kAttrHidden},
      {"file-link", 0},
  };
  EXPECT_EQ(ReadAll(dir.path().string()), expected);
}

// "a.TXT" matching "*.txt" shows that case is ignored. "?.*" needs exactly one character before
// the last dot, so "ab.txt.bak" fails it. "*.*" still takes "noext".
TEST(DirectoryReader, MaskSelectsNamesWithoutRegardToCase) {
  TempDir dir;
  for (const char* name : {"a.TXT", "b.txt", "c.doc", "ab.txt.bak", "noext"}) {
    WriteFile(dir / name, "");
  }
  struct Row {
    const char* mask;
    std::vector<std::string> names;
  };
  // Each row lists names in std::map byte order, so "a.TXT" comes before "ab.txt.bak" and "b.txt".
  const Row rows[] = {
      {"*.txt", {"a.TXT", "b.txt"}},
      {"?.*", {"a.TXT", "b.txt", "c.doc"}},
      {"A*", {"a.TXT", "ab.txt.bak"}},
      {"*.*", {"a.TXT", "ab.txt.bak", "b.txt", "c.doc", "noext"}},
      {"*", {"a.TXT", "ab.txt.bak", "b.txt", "c.doc", "noext"}},
      {"zz*", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    std::vector<std::string> names;
    for (const auto& [name, attributes] : ReadAll(dir.path().string(), row.mask)) {
      names.push_back(name);
    }
    EXPECT_EQ(names, row.names);
  }
}

// "abcd" against "a*c" fails, so the mask must cover the whole name. An empty mask matches
// nothing, while "*" matches even the empty name. In the last three rows one "?" consumes a whole
// multi-byte UTF-8 sequence, and a mask byte cannot match the tail byte of such a sequence.
TEST(DirectoryReader, WildcardTable) {
  struct Row {
    const char* name;
    const char* mask;
    bool matches;
  };
  const Row rows[] = {
      {"Report.DOC", "*.doc", true}, {"report.doc", "R?PORT.*", true}, {"a", "?", true},
      {"", "?", false},              {"abc", "a*c*", true},            {"abcd", "a*c", false},
      {"a.b.c", "*.c", true},        {"x", "", false},                 {"", "*", true},
      {"\xC3\xA9.txt", "?.txt", true}, {"\xC3\xA9.txt", "??.txt", false},
      {"x\xC3\xA9", "*\xA9", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " ~ " + row.mask);
    EXPECT_EQ(MatchesWildcard(row.name, row.mask), row.matches);
  }
}

TEST(DirectoryReader, MissingFolderYieldsNothing) {
  TempDir dir;
  // An unopened reader is not an error: IsOpen reports it, and Next simply yields nothing.
  DirectoryReader reader(dir / "missing");
  EXPECT_FALSE(reader.IsOpen());
  DirectoryEntry entry;
  EXPECT_FALSE(reader.Next(entry));
}

// Folders "0", "1", ... each holding the files "a", "b" and "c".
std::vector<std::string> MakeFolders(const TempDir& dir, int count) {
  std::vector<std::string> folders;
  for (int i = 0; i < count; ++i) {
    folders.push_back(dir / std::to_string(i));
    for (const char* name : {"a", "b", "c"}) {
      // Each file holds its own name as content.
      WriteFile(folders.back() + "/" + name, name);
    }
  }
  return folders;
}

// Opens a reader on every folder and takes one entry from each, then reads
// every reader to its end; every reader must have given its three files.
void ReadInterleaved(const std::vector<std::string>& folders,
                     const std::function<void()>& while_all_open) {
  std::vector<std::unique_ptr<DirectoryReader>> readers;
  // A multiset keeps duplicates, so a name delivered twice shows up as a mismatch against {"a",
  // "b", "c"} rather than being absorbed.
  std::vector<std::multiset<std::string>> seen(folders.size());
  DirectoryEntry entry;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    readers.push_back(std::make_unique<DirectoryReader>(folders[i]));
    EXPECT_TRUE(readers.back()->IsOpen()) << folders[i];
    // Each reader takes its first entry before the next reader is opened, so every reader is
    // mid-listing when the callback runs.
    if (readers.back()->Next(entry)) {
      seen[i].insert(entry.name);
    }
  }
  while_all_open();
  for (std::size_t i = 0; i < folders.size(); ++i) {
    SCOPED_TRACE(folders[i]);
    while (readers[i]->Next(entry)) {
      seen[i].insert(entry.name);
    }
    // IsOpen must still hold after the callback and after the reader has been read to its end.
    EXPECT_TRUE(readers[i]->IsOpen());
    EXPECT_EQ(seen[i], (std::multiset<std::string>{"a", "b", "c"}));
  }
}

// With a limit of 64, a quarter is 16 readers held open. The 30 extra descriptors fit only if the
// 40 readers share those slots instead of each keeping its own.
TEST(DirectoryReader, HoldsAtMostAQuarterOfTheDescriptorLimitOpen) {
  TempDir dir;
  const std::vector<std::string> folders = MakeFolders(dir, 40);
  const testkit::DescriptorLimit limit(64);
  ReadInterleaved(folders, [] {
    // 40 open folders would leave fewer than 30 descriptors; at most 16 do.
    std::vector<int> extra;
    for (int i = 0; i < 30; ++i) {
      // dup(0) takes the lowest free descriptor number, and a negative result means the limit was
      // reached.
      extra.push_back(::dup(0));
      EXPECT_GE(extra.back(), 0) << i;
    }
    for (const int fd : extra) {
      ::close(fd);
    }
  });
}

// Every descriptor is taken, then two are given back. Six readers must therefore list their
// folders with two free descriptors, and the earlier readers must still finish afterwards.
TEST(DirectoryReader, FreesAnOlderFolderWhenNoDescriptorIsLeft) {
  TempDir dir;
  const std::vector<std::string> folders = MakeFolders(dir, 6);
  const testkit::DescriptorLimit limit(64);
  std::vector<int> taken;
  for (int fd; (fd = ::dup(0)) >= 0;) {
    taken.push_back(fd);
  }
  // EMFILE confirms that the loop stopped at the per-process limit and not on another failure.
  ASSERT_EQ(errno, EMFILE);
  // Two descriptors stay free for six readers.
  for (int i = 0; i < 2; ++i) {
    ::close(taken.back());
    taken.pop_back();
  }
  ReadInterleaved(folders, [] {});
  for (const int fd : taken) {
    ::close(fd);
  }
}

// The type of the file system mounted on `point`, from the mount table.
std::string MountedType(const std::string& point) {
  // Returns an empty string when no line names the point. Example: for "23 22 0:21 / /proc rw -
  // proc proc rw", the fifth field "/proc" is the mount point, "rw" is skipped up to "-", and
  // "proc" is taken as the type.
  std::ifstream table("/proc/self/mountinfo");
  std::string type;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string field;
    std::string mounted_on;
    // After this loop, mounted_on holds the fifth field, which is the mount point.
    for (int i = 0; i < 5 && fields >> field; ++i) {
      mounted_on = field;
    }
    // Skips the optional fields, whose number varies, up to the "-" separator; the first field
    // after it is the type.
    while (fields >> field && field != "-") {
    }
    if (mounted_on == point && fields >> field) {
      type = field;  // the last mount on a point is the one seen
    }
  }
  return type;
}

// proc, sys and dev must be absent only where their mount type is proc, sysfs or devtmpfs. Where
// /dev carries another type, its entry is not checked.
TEST(DirectoryReader, RootListsNoPseudoFileSystems) {
  const std::map<std::string, std::uint32_t> root = ReadAll("/");
  for (const char* folder : {"etc", "usr"}) {
    SCOPED_TRACE(folder);
    ASSERT_EQ(root.count(folder), 1u);
    EXPECT_EQ(root.at(folder), kAttrDirectory);
  }
  for (const char* pseudo : {"proc", "sys", "dev"}) {
    SCOPED_TRACE(pseudo);
    const std::string type = MountedType(std::string("/") + pseudo);
    if (type == "proc" || type == "sysfs" || type == "devtmpfs") {
      EXPECT_EQ(root.count(pseudo), 0u);
    }
  }
}

// Mounts a file system of `type` on a folder for the life of the object.
class PseudoMount {
 public:
  PseudoMount(const std::string& folder, const char* type) : folder_(folder) {
    std::filesystem::create_directory(folder);
    // The flags forbid setuid programs, device nodes and execution on the mount. mounted_ records
    // only success, and errno from a failure is left for the caller's skip message.
    mounted_ = ::mount(type, folder.c_str(), type, MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
  }
  // Unmounts only what this object mounted. MNT_DETACH lets the unmount go ahead even while the
  // folder is busy.
  ~PseudoMount() {
    if (mounted_) {
      ::umount2(folder_.c_str(), MNT_DETACH);
    }
  }
  // Copying is deleted, so only one object ever unmounts the folder.
  PseudoMount(const PseudoMount&) = delete;
  PseudoMount& operator=(const PseudoMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Only the proc and sysfs mount points must disappear. The tmpfs mount point stays listed as an
// ordinary folder, so mount points as such are not dropped.
TEST(DirectoryReader, LeavesOutMountPointsOfPseudoFileSystemsOnly) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "mounting needs root";
  }
  TempDir dir;
  std::filesystem::create_directory(dir / "plain");
  const PseudoMount proc(dir / "proc-here", "proc");
  const PseudoMount sysfs(dir / "sys-here", "sysfs");
  std::filesystem::create_directory(dir / "tmp-here");
  const testkit::TmpfsMount tmpfs(dir / "tmp-here", "1M");
  if (!proc.mounted() || !sysfs.mounted() || !tmpfs.mounted()) {
    // strerror(errno) shows whichever call failed last, and tmpfs.error() gives the tmpfs mount's
    // own message.
    GTEST_SKIP() << "cannot mount here: " << std::strerror(errno) << " " << tmpfs.error();
  }
  EXPECT_EQ(ReadAll(dir.path().string()),
            (std::map<std::string, std::uint32_t>{{"plain", kAttrDirectory},
                                                  {"tmp-here", kAttrDirectory}}));
}

}  // namespace
}  // namespace brenvoll::platform
