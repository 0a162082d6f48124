/*
 * Tests CopyFileAtomic on an ordinary file system: what a copy carries over, replacement through a
 * new file, and which sources and destinations it refuses. It also covers owners kept when run as
 * root and a full disk. Each refused or failed copy must leave the destination unchanged and no
 * extra names in its folder.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/posix/archive_stamp.h"
#include "testkit/temp_dir.h"
#include "testkit/tmpfs_mount.h"

namespace brenvoll::platform {
namespace {

using testkit::ReadFile;
using testkit::SetModificationTime;
using testkit::TempDir;
using testkit::WriteFile;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

std::string XattrOf(const std::string& path, const char* name) {
  char value[256];
  const ssize_t length = ::getxattr(path.c_str(), name, value, sizeof value);
  return length < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(length));
}

// Names in `folder` other than `keep`: left-over temporary files.
std::vector<std::string> OtherNames(const std::string& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != keep) {
      names.push_back(entry.path().filename().string());
    }
  }
  return names;
}

// Content, the modification time down to the nanosecond, mode 0604 and user attributes must
// arrive. The archive stamp attribute must not be copied.
TEST(CopyFileAtomic, CarriesContentTimeModeAndUserAttributes) {
  TempDir dir;
  const std::string source = dir / "src/report.txt";
  WriteFile(source, "the content");
  ASSERT_EQ(::setxattr(source.c_str(), "user.tag", "blue", 4, 0), 0);
  ASSERT_EQ(::setxattr(source.c_str(), kArchiveStampName, "1 2 3 4 5", 9, 0), 0);
  ::chmod(source.c_str(), 0604);
  SetModificationTime(source, 1'600'000'000, 987'654'321);
  std::filesystem::create_directory(dir / "dst");

  // The long name takes the path past 260 characters: no limit applies.
  const std::string destination = dir / ("dst/" + std::string(240, 'n') + ".txt");
  ASSERT_FALSE(CopyFileAtomic(source, destination));
  EXPECT_EQ(ReadFile(destination), "the content");
  const struct stat copy = StatOf(destination);
  EXPECT_EQ(copy.st_mtim.tv_sec, 1'600'000'000);
  EXPECT_EQ(copy.st_mtim.tv_nsec, 987'654'321);
  EXPECT_EQ(copy.st_mode & 07777, 0604u);
  EXPECT_EQ(XattrOf(destination, "user.tag"), "blue");
  EXPECT_EQ(XattrOf(destination, kArchiveStampName), "<none>");
  // Only the copy's own name may remain in the destination folder.
  EXPECT_TRUE(OtherNames(dir / "dst", std::filesystem::path(destination).filename()).empty());
}

TEST(CopyFileAtomic, ReplacesAnExistingDestination) {
  TempDir dir;
  WriteFile(dir / "new", "new content");
  WriteFile(dir / "old", "old content that was longer");
  ::chmod((dir / "old").c_str(), 0444);
  const ino_t old_inode = StatOf(dir / "old").st_ino;
  ASSERT_FALSE(CopyFileAtomic(dir / "new", dir / "old"));
  EXPECT_EQ(ReadFile(dir / "old"), "new content");
  // A new inode shows the old file was replaced by another one, not rewritten; its 0444 mode does
  // not stop this.
  EXPECT_NE(StatOf(dir / "old").st_ino, old_inode);
}

TEST(CopyFileAtomic, FollowsFileLinksAndRefusesWhatIsNoFile) {
  TempDir dir;
  WriteFile(dir / "real", "real");
  std::filesystem::create_symlink(dir / "real", dir / "link");
  ASSERT_FALSE(CopyFileAtomic(dir / "link", dir / "copy"));
  EXPECT_EQ(ReadFile(dir / "copy"), "real");
  // A link source is followed and the copy is a plain file with the target's content.
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "copy"));

  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  WriteFile(dir / "kept", "kept");
  struct Row {
    std::string source;
    std::string destination;
  };
  const Row rows[] = {
      {dir / "fifo", dir / "kept"},          // would block on open
      {dir / "folder", dir / "kept"},        // a folder is no file
      {dir / "missing", dir / "kept"},       // nothing to copy
      {dir / "real", dir / "folder"},        // a folder is in the way
      {dir / "real", dir / "nowhere/copy"},  // no destination folder
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source + " -> " + row.destination);
    // Each row must return an error, and the checks below confirm that "kept" and the empty folder
    // were not touched.
    EXPECT_TRUE(CopyFileAtomic(row.source, row.destination));
  }
  EXPECT_EQ(ReadFile(dir / "kept"), "kept");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST(CopyFileAtomic, KeepsOwnerAndGroupWhenRunAsRoot) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give files away";
  }
  TempDir dir;
  WriteFile(dir / "theirs", "x");
  WriteFile(dir / "plain", "y");
  ASSERT_EQ(::chown((dir / "theirs").c_str(), 12345, 23456), 0);
  // 06750 includes setuid and setgid, which must survive along with the owner and group.
  ASSERT_EQ(::chmod((dir / "theirs").c_str(), 06750), 0);
  ASSERT_FALSE(CopyFileAtomic(dir / "theirs", dir / "copy"));
  const struct stat copy = StatOf(dir / "copy");
  EXPECT_EQ(copy.st_uid, 12345u);
  EXPECT_EQ(copy.st_gid, 23456u);
  EXPECT_EQ(copy.st_mode & 07777, 06750u);
}

TEST(CopyFileAtomic, FullDiskLeavesTheDestinationIntact) {
  TempDir dir;
  std::filesystem::create_directory(dir / "small");
  testkit::TmpfsMount mount(dir / "small", "256k");
  if (!mount.mounted()) {
    GTEST_SKIP() << mount.error();
  }
  WriteFile(dir / "big", std::string(1 << 20, 'b'));
  WriteFile(dir / "small/target", "the previous version");
  // A 1 MiB source cannot fit in the 256 KiB mount, so the copy fails with no space left.
  EXPECT_EQ(CopyFileAtomic(dir / "big", dir / "small/target"), std::errc::no_space_on_device);
  EXPECT_EQ(ReadFile(dir / "small/target"), "the previous version");
  // The failed copy must leave no temporary file beside the target.
  EXPECT_TRUE(OtherNames(dir / "small", "target").empty());
}

}  // namespace
}  // namespace brenvoll::platform
