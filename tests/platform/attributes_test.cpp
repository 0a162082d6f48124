/*
 * Tests how ReadFileAttributes and WriteFileAttributes map POSIX file state onto attribute bits.
 * The archive bit follows modification, hidden follows a leading dot, read-only matches the
 * owner's write bit, and folders get the directory bit. The helpers read one bit, or clear archive
 * starting from a given FileAttributes value. That lets a test write back a state it read earlier,
 * after the file has changed.
 */
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/posix/archive_stamp.h"
#include "testkit/run_as_user.h"
#include "testkit/temp_dir.h"

namespace brenvoll::platform {
namespace {

using testkit::SetModificationTime;
using testkit::TempDir;
using testkit::WriteFile;

// A file whose attributes cannot be read adds a non-fatal failure, and the bit test still runs on
// what was returned.
bool ArchiveSet(const std::string& path) {
  const FileAttributes attributes = ReadFileAttributes(path);
  EXPECT_TRUE(attributes.valid) << path;
  return (attributes.bits & kAttrArchive) != 0;
}

// Works on the copy it was passed, not on a fresh read, so the outcome depends on the state the
// caller read.
std::error_code ClearArchive(FileAttributes attributes, const std::string& path) {
  attributes.bits &= ~kAttrArchive;
  return WriteFileAttributes(path, attributes);
}

// Keeps the permission, setuid, setgid and sticky bits and drops the file type.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(FileAttributes, ArchiveBitFollowsWrites) {
  TempDir dir;
  const std::string file = dir / "f";
  WriteFile(file, "one");
  EXPECT_TRUE(ArchiveSet(file));

  ASSERT_FALSE(ClearArchive(ReadFileAttributes(file), file));
  EXPECT_FALSE(ArchiveSet(file));

  WriteFile(file, "two");  // any write moves the modification time
  // Sets a modification time that differs from the one the clear saw, so the archive bit must come
  // back.
  SetModificationTime(file, 1'800'000'000, 1);
  EXPECT_TRUE(ArchiveSet(file));

  ASSERT_FALSE(ClearArchive(ReadFileAttributes(file), file));
  EXPECT_FALSE(ArchiveSet(file));
  FileAttributes attributes = ReadFileAttributes(file);
  attributes.bits |= kAttrArchive;
  ASSERT_FALSE(WriteFileAttributes(file, attributes));
  EXPECT_TRUE(ArchiveSet(file));
  // Setting archive by hand leaves no attribute named kArchiveStampName on the file.
  EXPECT_LT(::getxattr(file.c_str(), kArchiveStampName, nullptr, 0), 0);
}

// Clearing with attributes read before the change must leave archive set, because the file no
// longer matches the state that was read.
TEST(FileAttributes, ClearingRecordsTheStateThatWasRead) {
  TempDir dir;
  const std::string file = dir / "f";
  WriteFile(file, "before the copy");
  const FileAttributes read = ReadFileAttributes(file);
  // The file changes while it is being copied: the same size, a new time.
  WriteFile(file, "during the copy");
  SetModificationTime(file, 1'800'000'000, 5);
  ASSERT_FALSE(ClearArchive(read, file));
  EXPECT_TRUE(ArchiveSet(file));
}

TEST(FileAttributes, DescribesTheFile) {
  TempDir dir;
  WriteFile(dir / ".profile", "");
  WriteFile(dir / "locked", "");
  std::filesystem::permissions(dir / "locked", std::filesystem::perms(0444));
  struct Row {
    std::string path;
    std::uint32_t bits;
  };
  // A fresh file or folder carries archive next to its own bit; the trailing slash makes the path
  // name the folder itself.
  const Row rows[] = {
      {dir / ".profile", kAttrHidden | kAttrArchive},
      {dir / "locked", kAttrReadOnly | kAttrArchive},
      {dir.path().string() + "/", kAttrDirectory | kAttrArchive},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(ReadFileAttributes(row.path).bits, row.bits);
  }
  const FileAttributes missing = ReadFileAttributes(dir / "missing");
  EXPECT_FALSE(missing.valid);
  EXPECT_EQ(missing.bits, kInvalidAttributes);
  // Writing the invalid attributes of a missing file must return an error and leave the existing
  // file's mode as it was.
  EXPECT_TRUE(WriteFileAttributes(dir / "locked", missing));
  EXPECT_EQ(ModeOf(dir / "locked"), 0444u);
}

TEST(FileAttributes, ReadOnlyBitTurnsOwnerWriteOnlyWhenItDiffers) {
  TempDir dir;
  const std::string file = dir / "f";
  WriteFile(file, "");
  std::filesystem::permissions(file, std::filesystem::perms(0664));
  FileAttributes attributes = ReadFileAttributes(file);
  attributes.bits |= kAttrReadOnly;
  ASSERT_FALSE(WriteFileAttributes(file, attributes));
  // Only the owner's write bit follows read-only: 0664 becomes 0464, keeping group write, and
  // clearing it restores 0664.
  EXPECT_EQ(ModeOf(file), 0464u);
  attributes.bits &= ~kAttrReadOnly;
  ASSERT_FALSE(WriteFileAttributes(file, attributes));
  EXPECT_EQ(ModeOf(file), 0664u);
}

TEST(FileAttributes, ClearsArchiveOnTheOwnersReadOnlyFile) {
  TempDir dir;
  const std::string file = dir / "f";
  WriteFile(file, "content");
  std::filesystem::permissions(file, std::filesystem::perms(0440));
  auto clear = [&] {
    const FileAttributes read = ReadFileAttributes(file);
    return (read.bits & kAttrReadOnly) != 0 && !ClearArchive(read, file);
  };
  if (::geteuid() == 0) {
    // As root the owner's rights are what an ordinary owner has.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    // Root passes permission checks, so the file goes to user 12345, who can reach it through the
    // 0755 folder. The clear then has to work as an ordinary owner of a 0440 file.
    ASSERT_EQ(::chown(file.c_str(), 12345, 12345), 0);
    testkit::RunAsUser(12345, clear);
  } else {
    EXPECT_TRUE(clear());
  }
  EXPECT_FALSE(ArchiveSet(file));
  EXPECT_EQ(ModeOf(file), 0440u);
}

}  // namespace
}  // namespace brenvoll::platform
