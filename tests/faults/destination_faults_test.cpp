// Destinations that fill up, refuse writes or cannot keep what a copy carries.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "faults/fault_fixture.h"
#include "platform/files.h"
#include "testkit/fat_mount.h"
#include "testkit/run_as_user.h"
#include "testkit/tmpfs_mount.h"

namespace brenvoll::faults {
namespace {

namespace fs = std::filesystem;
using testkit::ReadFile;
using testkit::SetModificationTime;
using testkit::WriteFile;

constexpr uid_t kUser = 12345;
constexpr std::int64_t kOldTime = 1'000'000'000;  // September 2001

class DestinationFaultsTest : public FaultFixture {
 protected:
  // Files of `size` bytes in two folders, each filled with its own letter.
  Tree WriteSource(int count, std::size_t size, char first_letter, std::int64_t time = kOldTime) {
    for (int i = 0; i < count; ++i) {
      const std::string path =
          source_ + (i % 2 ? "/odd/f" : "/even/f") + std::to_string(i) + ".bin";
      WriteFile(path, std::string(size, static_cast<char>(first_letter + i)));
      SetModificationTime(path, time + i);
    }
    return Snapshot(source_);
  }
};

TEST_F(DestinationFaultsTest, AFullDiskKeepsEveryEarlierCopyAndVersion) {
  fs::create_directories(backup_);
  testkit::TmpfsMount disk(backup_, "1m");
  if (!disk.mounted()) {
    GTEST_SKIP() << disk.error();
  }
  const std::string list =
      WriteJobList(JobLines({"Create_New_Folder=FALSE", "Archive_Existing_Files_To_Folder=TRUE"}));

  const Tree first = WriteSource(8, 96 * 1024, 'a');
  RunAndCheck(list, ExpectAsIs(first));
  EXPECT_EQ(LastSummary(Messages()).copied, 8);

  // Every file changed, two more, and the disk fuller: each replacement needs
  // room for the kept version and for the new copy.
  const Tree before = Snapshot(backup_);
  const Tree second = WriteSource(10, 96 * 1024, 'A', kOldTime + 3600);
  const std::uintmax_t room = fs::space(backup_).available;
  ASSERT_GT(room, 200u * 1024);
  WriteFile(backup_ + "/filler", std::string(room - 200 * 1024, 'z'));
  Run(list);
  const std::vector<std::string> messages = Messages();
  CheckAfterRun(ExpectAsIs(second), messages);
  EXPECT_GT(LastSummary(messages).copied, 0);
  EXPECT_GT(LastSummary(messages).failures, 0);

  // What the first run left is still there: unchanged, or replaced by the new
  // content with the earlier version kept in the archive folder.
  const Tree after = Snapshot(backup_);
  for (const auto& [path, content] : before) {
    SCOPED_TRACE(path);
    ASSERT_EQ(after.count(path), 1u);
    if (after.at(path) != content) {
      EXPECT_EQ(after.at(path), second.at(path));
      bool kept = false;
      const fs::path file(path);
      for (const auto& [other, old] : after) {
        kept =
            kept ||
            (other.rfind((file.parent_path() / "_Archive" / file.stem()).string() + "_version_at_",
                         0) == 0 &&
             old == content);
      }
      EXPECT_TRUE(kept);
    }
  }
}

// A destination folder, file and archive folder that the user may not write,
// and a source file and folder that the user may not read.
TEST_F(DestinationFaultsTest, WhatTheUserMayNotWriteOrReadIsLoggedAndTheRestCopied) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "switching to another user needs root";
  }
  const Tree source = WriteSource(4, 100, 'a');
  WriteFile(source_ + "/locked/x.txt", "new x");
  WriteFile(source_ + "/kept/z.txt", "new z");
  WriteFile(source_ + "/secret.txt", "secret");
  WriteFile(source_ + "/private/p.txt", "private");
  WriteFile(backup_ + "/kept/z.txt", "old z");
  SetModificationTime(backup_ + "/kept/z.txt", kOldTime);
  fs::create_directories(backup_ + "/locked");
  const std::string list =
      WriteJobList(JobLines({"Create_New_Folder=FALSE", "Archive_Existing_Files_To_Folder=TRUE"}));
  ASSERT_EQ(::chmod(temp_.path().c_str(), 0755), 0);
  for (const auto& entry : fs::recursive_directory_iterator(backup_)) {
    ASSERT_EQ(::chown(entry.path().c_str(), kUser, kUser), 0);
  }
  ASSERT_EQ(::chown(backup_.c_str(), kUser, kUser), 0);
  ASSERT_EQ(::chown(program_folder_.c_str(), kUser, kUser), 0);
  ASSERT_EQ(::chmod((backup_ + "/locked").c_str(), 0555), 0);
  ASSERT_EQ(::chmod((backup_ + "/kept").c_str(), 0555), 0);
  ASSERT_EQ(::chmod((source_ + "/secret.txt").c_str(), 0), 0);
  ASSERT_EQ(::chmod((source_ + "/private").c_str(), 0), 0);

  testkit::RunAsUser(kUser, [&] {
    Run(list);
    return true;
  });

  const std::vector<std::string> messages = SavedLogMessages(program_folder_);
  Expected expected = ExpectAsIs(source);
  expected["locked/x.txt"] = {"new x"};
  expected["kept/z.txt"] = {"new z"};
  expected["secret.txt"] = {"secret"};
  CheckAfterRun(expected, messages);
  EXPECT_EQ(LastSummary(messages).copied, 4);
  EXPECT_EQ(LastSummary(messages).failures, 3);
  // The version that could not be kept was not replaced either.
  EXPECT_EQ(ReadFile(backup_ + "/kept/z.txt"), "old z");
  // An unreadable folder is named in the log; the walk goes on.
  EXPECT_FALSE(fs::exists(backup_ + "/private"));
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Unknown Process Error: Error reading the folder, " + source_ +
                          "/private (Permission denied)"),
            messages.end())
      << ::testing::PrintToString(messages);
}

TEST_F(DestinationFaultsTest, AFolderThatCannotBeMadeIsLoggedAndEndsTheWalk) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "switching to another user needs root";
  }
  WriteFile(source_ + "/a/deeper/f.txt", "f");
  WriteFile(source_ + "/g.txt", "g");
  fs::create_directories(backup_ + "/a");
  const std::string list = WriteJobList(JobLines({"Create_New_Folder=FALSE"}));
  ASSERT_EQ(::chmod(temp_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(program_folder_.c_str(), kUser, kUser), 0);
  ASSERT_EQ(::chown(backup_.c_str(), kUser, kUser), 0);
  ASSERT_EQ(::chmod((backup_ + "/a").c_str(), 0555), 0);

  testkit::RunAsUser(kUser, [&] {
    Run(list);
    return true;
  });

  const std::vector<std::string> messages = SavedLogMessages(program_folder_);
  CheckAfterRun(ExpectAsIs(Snapshot(source_)), messages);
  EXPECT_NE(
      std::find(messages.begin(), messages.end(),
                "Unknown Process Error: Error creating the folder, " + backup_ + "/a/deeper/"),
      messages.end())
      << ::testing::PrintToString(messages);
}

TEST_F(DestinationFaultsTest, OntoFatCopiesSucceedAndAnUnchangedRerunCopiesNothing) {
  fs::create_directories(backup_);
  testkit::FatMount disk(backup_);
  if (!disk.mounted()) {
    GTEST_SKIP() << disk.error();
  }
  EXPECT_EQ(platform::ModificationTimeGranularityNs(backup_), 2'000'000'000);
  EXPECT_EQ(platform::ModificationTimeGranularityNs(backup_ + "/not/yet"), 2'000'000'000);
  EXPECT_EQ(platform::ModificationTimeGranularityNs(source_), 0);

  WriteFile(source_ + "/odd-time.txt", "odd");
  SetModificationTime(source_ + "/odd-time.txt", kOldTime + 1, 123'456'789);
  WriteFile(source_ + "/sub/private.txt", "private");
  ASSERT_EQ(::chmod((source_ + "/sub/private.txt").c_str(), 0600), 0);
  ASSERT_EQ(::setxattr((source_ + "/sub/private.txt").c_str(), "user.note", "n", 1, 0), 0);
  // Two names that the destination takes for one, of the same size.
  WriteFile(source_ + "/Name.txt", "first");
  WriteFile(source_ + "/NAME.TXT", "other");
  const std::string list = WriteJobList(JobLines({"Create_New_Folder=FALSE"}));

  const Tree source = Snapshot(source_);
  RunAndCheck(list, ExpectAsIs(source));
  EXPECT_EQ(LastSummary(Messages()).copied, 3);
  EXPECT_EQ(LastSummary(Messages()).failures, 1);
  EXPECT_EQ(ReadFile(backup_ + "/odd-time.txt"), "odd");

  RunAndCheck(list, ExpectAsIs(source));
  EXPECT_EQ(LastSummary(Messages()).copied, 0) << ::testing::PrintToString(Messages());
  EXPECT_EQ(LastSummary(Messages()).failures, 1);
}

// New names that the destination takes for an earlier copy's name are other
// files: their copies fail and are logged on every run, never passed for
// unchanged, and the earlier copy is not kept as a version of them.
TEST_F(DestinationFaultsTest, OntoFatANameOfOtherCaseFailsWithoutSkipOrVersion) {
  fs::create_directories(backup_);
  testkit::FatMount disk(backup_);
  if (!disk.mounted()) {
    GTEST_SKIP() << disk.error();
  }
  WriteFile(source_ + "/Name.txt", "first");
  SetModificationTime(source_ + "/Name.txt", kOldTime);
  const std::string list =
      WriteJobList(JobLines({"Create_New_Folder=FALSE", "Archive_Existing_Files_To_Folder=TRUE"}));
  Run(list);
  ASSERT_EQ(ReadFile(backup_ + "/Name.txt"), "first");

  // Same size and time as the earlier copy; same size and newer.
  WriteFile(source_ + "/NAME.TXT", "other");
  SetModificationTime(source_ + "/NAME.TXT", kOldTime);
  WriteFile(source_ + "/name.txt", "newer");
  SetModificationTime(source_ + "/name.txt", kOldTime + 3600);
  const Tree source = Snapshot(source_);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    RunAndCheck(list, ExpectAsIs(source));
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(LastSummary(messages).skipped, 1);
    EXPECT_EQ(LastSummary(messages).failures, 2);
    for (const char* name : {"/NAME.TXT", "/name.txt"}) {
      EXPECT_NE(std::find(messages.begin(), messages.end(),
                          "Unknown Process Error: Error copying file to " + backup_ + name),
                messages.end())
          << name << ::testing::PrintToString(messages);
    }
    EXPECT_EQ(ReadFile(backup_ + "/Name.txt"), "first");
    EXPECT_FALSE(fs::exists(backup_ + "/_Archive"));
  }
}

}  // namespace
}  // namespace brenvoll::faults
