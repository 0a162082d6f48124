// Copies onto a FAT file system, which ignores letter case and keeps no
// permission bits, owners or extended attributes.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "testkit/fat_mount.h"
#include "testkit/temp_dir.h"

namespace brenvoll::platform {
namespace {

using testkit::FatMount;
using testkit::ReadFile;
using testkit::SetModificationTime;
using testkit::TempDir;
using testkit::WriteFile;

// A set compares names regardless of the order the folder lists them in.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Copies A.txt and then a.txt into a plain folder and into a FAT mount. On FAT the second copy
// must fail with file_exists instead of replacing A.txt, and ExactNameExists must tell the cases
// apart.
TEST(CopyFileAtomic, NamesDifferingInCaseNeverReplaceEachOther) {
  TempDir dir;
  WriteFile(dir / "src/A.txt", "upper");
  WriteFile(dir / "src/a.txt", "lower");
  std::filesystem::create_directory(dir / "plain");
  const FatMount fat(dir / "fat");

  struct Row {
    const char* folder;
    bool ignores_case;
  };
  for (const Row row : {Row{"plain", false}, Row{"fat", true}}) {
    SCOPED_TRACE(row.folder);
    // Skipping here ends the whole test after the plain row has already been checked.
    if (row.ignores_case && !fat.mounted()) {
      GTEST_SKIP() << "no FAT file system: " << fat.error();
    }
    const std::string folder = dir / row.folder;
    EXPECT_EQ(FolderNamesIgnoreCase(folder), row.ignores_case);
    // A path below the folder that does not exist yet must get the same answer as the folder
    // itself.
    EXPECT_EQ(FolderNamesIgnoreCase(folder + "/not/yet"), row.ignores_case);
    ASSERT_FALSE(CopyFileAtomic(dir / "src/A.txt", folder + "/A.txt"));
    // The same name again replaces the copy as always.
    ASSERT_FALSE(CopyFileAtomic(dir / "src/A.txt", folder + "/A.txt"));
    const std::error_code second = CopyFileAtomic(dir / "src/a.txt", folder + "/a.txt");
    if (row.ignores_case) {
      EXPECT_EQ(second, std::make_error_code(std::errc::file_exists));
      EXPECT_EQ(Names(folder), std::set<std::string>{"A.txt"});
    } else {
      EXPECT_FALSE(second);
      EXPECT_EQ(Names(folder), (std::set<std::string>{"A.txt", "a.txt"}));
      EXPECT_EQ(ReadFile(folder + "/a.txt"), "lower");
    }
    EXPECT_EQ(ReadFile(folder + "/A.txt"), "upper");
    // ExactNameExists matches letter case, so on FAT "a.txt" does not count even though opening it
    // would reach A.txt.
    EXPECT_TRUE(ExactNameExists(folder + "/A.txt"));
    EXPECT_EQ(ExactNameExists(folder + "/a.txt"), !row.ignores_case);
    EXPECT_FALSE(ExactNameExists(folder + "/b.txt"));
  }
}

// FAT has no unnamed temporary files: a copy writes a hidden named one, which
// a killed run leaves behind.
TEST(CopyFileAtomic, OntoFatTemporaryFilesOfDeadWritersAreRemoved) {
  TempDir dir;
  const FatMount fat(dir / "fat");
  if (!fat.mounted()) {
    GTEST_SKIP() << "no FAT file system: " << fat.error();
  }
  const std::string folder = dir / "fat";
  WriteFile(dir / "src/a.txt", "a");
  WriteFile(folder + "/.brenvoll-tmp-dead", "left by a killed run");
  WriteFile(folder + "/.brenvoll-tmp-live", "being written");
  // A live writer holds its file locked, through its own open file.
  const int live = ::open((folder + "/.brenvoll-tmp-live").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);

  // The copy must remove the unlocked temporary file and keep the one that `live` holds under
  // flock.
  ASSERT_FALSE(CopyFileAtomic(dir / "src/a.txt", folder + "/a.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/.brenvoll-tmp-dead"));
  EXPECT_EQ(ReadFile(folder + "/.brenvoll-tmp-live"), "being written");
  EXPECT_EQ(ReadFile(folder + "/a.txt"), "a");
  ::close(live);
}

TEST(CopyFileAtomic, OntoFatContentSizeAndTimeArriveWithoutTheRest) {
  TempDir dir;
  const FatMount fat(dir / "fat");
  if (!fat.mounted()) {
    GTEST_SKIP() << "no FAT file system: " << fat.error();
  }
  const std::string source = dir / "src/report.txt";
  WriteFile(source, "the content");
  // The attribute and the 0640 mode cannot be kept on FAT, but the copy must succeed without them.
  ASSERT_EQ(::setxattr(source.c_str(), "user.tag", "blue", 4, 0), 0);
  ::chmod(source.c_str(), 0640);
  // An odd second: FAT keeps modification times in steps of 2 seconds.
  SetModificationTime(source, 1'600'000'001, 500'000'000);

  const std::string source_root = dir / "src";
  // ForceDirectories gets a FolderModel of the FAT root and the source root, and must create "sub"
  // on the mount.
  const FolderModel model{dir / "fat", source_root};
  const std::string folder = dir / "fat/sub";
  ASSERT_FALSE(ForceDirectories(folder, &model));
  ASSERT_TRUE(FolderExists(folder));
  for (int round = 0; round < 2; ++round) {  // a new copy, then a replacement
    SCOPED_TRACE(round);
    ASSERT_FALSE(CopyFileAtomic(source, folder + "/report.txt"));
    EXPECT_EQ(ReadFile(folder + "/report.txt"), "the content");
    FileStatus status;
    ASSERT_FALSE(GetFileStatus(folder + "/report.txt", status));
    // 11 is the length of "the content".
    EXPECT_EQ(status.size, 11);
    EXPECT_GE(status.mtime_sec, 1'600'000'000);
    // The window of two seconds on each side of the odd second allows FAT to round it either way.
    EXPECT_LE(status.mtime_sec, 1'600'000'002);
    // After the second round the replaced copy must leave no temporary file next to it.
    EXPECT_EQ(Names(folder), std::set<std::string>{"report.txt"});
  }
}

}  // namespace
}  // namespace brenvoll::platform
