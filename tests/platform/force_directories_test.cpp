/*
 * Checks ForceDirectories, which creates a folder together with every missing parent and returns a
 * value that tests false on success and true on failure. Without a FolderModel, new folders get
 * 0777 less the umask. With a model, folders below its first path copy the mode (and, when run as
 * root, the owner) of the matching folder below its second path. A folder with no matching source
 * copies its parent, and owner write is kept so the new folder can be filled.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "testkit/run_as_user.h"
#include "testkit/temp_dir.h"

namespace brenvoll::platform {
namespace {

using testkit::TempDir;
using testkit::WriteFile;

struct stat StatOf(const std::string& path) {
  // The stat is zeroed, so a failed stat returns zeros and the test goes on to report the
  // mismatch.
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

mode_t CurrentUmask() {
  // The umask can only be read by setting it, so the old value is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

TEST(ForceDirectories, CreatesEveryMissingParent) {
  TempDir dir;
  // A trailing delimiter is accepted.
  ASSERT_FALSE(ForceDirectories(dir / "a/b/c/"));
  EXPECT_TRUE(FolderExists(dir / "a/b/c"));
  // Example: with umask 022, 0777 & ~022 gives 0755.
  EXPECT_EQ(StatOf(dir / "a/b").st_mode & 07777, 0777 & ~CurrentUmask());
  EXPECT_FALSE(ForceDirectories(dir / "a/b/c"));  // existing: nothing to do

  ::chmod((dir / "a").c_str(), 0700);
  // An existing folder counts as success, and its mode is not touched.
  EXPECT_FALSE(ForceDirectories(dir / "a"));
  EXPECT_EQ(StatOf(dir / "a").st_mode & 07777, 0700u);  // left as it was

  WriteFile(dir / "file", "");
  // Failure cases: a regular file on the way, and an empty path.
  EXPECT_TRUE(ForceDirectories(dir / "file/sub"));
  EXPECT_TRUE(ForceDirectories(""));
}

TEST(ForceDirectories, FoldersInsideTheDestinationFollowTheSource) {
  TempDir dir;
  std::filesystem::create_directories(dir / "source/private/inner");
  ::chmod((dir / "source/private").c_str(), 0700);
  ::chmod((dir / "source/private/inner").c_str(), 0750);
  // The first path is the destination root and the second the source root. The source's trailing
  // delimiter does not hinder the mapping.
  const FolderModel model{dir / "backup/job", dir / "source/"};

  const mode_t old_mask = ::umask(077);  // the umask must not narrow a model's mode
  ASSERT_FALSE(ForceDirectories(dir / "backup/job/private/inner/_Archive", &model));
  ::umask(old_mask);

  struct Row {
    const char* folder;
    mode_t mode;
  };
  // With umask 077, folders outside the model get 0777 & ~077 = 0700. "_Archive" has no
  // counterpart under the source, so it takes 0750 from "inner".
  const Row rows[] = {
      {"backup", 0700},                             // outside: 0777 less umask 077
      {"backup/job", 0700},                         // the root itself: the same
      {"backup/job/private", 0700},                 // from source/private
      {"backup/job/private/inner", 0750},           // from source/private/inner
      {"backup/job/private/inner/_Archive", 0750},  // no source: from its parent
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder);
    EXPECT_EQ(StatOf(dir / row.folder).st_mode & 07777, row.mode);
  }
}

// Both the mapped folder and "_Archive", which has no source, end up with the source folder's
// owner, group and 0700 mode.
TEST(ForceDirectories, FoldersTakeTheSourceOwnerWhenRunAsRoot) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give folders away";
  }
  TempDir dir;
  std::filesystem::create_directories(dir / "source/home");
  ASSERT_EQ(::chown((dir / "source/home").c_str(), 12345, 23456), 0);
  ::chmod((dir / "source/home").c_str(), 0700);
  const FolderModel model{dir / "backup", dir / "source"};
  ASSERT_FALSE(ForceDirectories(dir / "backup/home/_Archive", &model));
  for (const char* folder : {"backup/home", "backup/home/_Archive"}) {
    SCOPED_TRACE(folder);
    const struct stat st = StatOf(dir / folder);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
  }
}

// The source is 0550, yet the copy must be 0750: owner write is added, or "deeper" could not be
// created inside it.
TEST(ForceDirectories, ModelledFoldersStayWritableForTheirCreator) {
  TempDir dir;
  std::filesystem::create_directories(dir / "source/sealed");
  ::chmod((dir / "source/sealed").c_str(), 0550);
  const FolderModel model{dir / "backup", dir / "source"};
  // Without owner write the copy could put nothing into the new folder.
  auto create = [&] {
    return !ForceDirectories(dir / "backup/sealed/deeper", &model) &&
           (StatOf(dir / "backup/sealed").st_mode & 07777) == 0750;
  };
  // Root passes permission checks anyway, so as root the creation runs as an ordinary user who
  // owns the temporary folder.
  if (::geteuid() == 0) {
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_EQ(::chown(dir.path().c_str(), 12345, 12345), 0);
    testkit::RunAsUser(12345, create);
  } else {
    EXPECT_TRUE(create());
  }
  EXPECT_TRUE(FolderExists(dir / "backup/sealed/deeper"));
}

}  // namespace
}  // namespace brenvoll::platform
