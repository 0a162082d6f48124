/*
 * Tests the single-file step: DecideCopy fills a CopyPlan and returns whether to copy, then
 * CopyWithArchive copies the file. When asked, it first keeps the replaced destination version in
 * an _Archive folder beside it, and it clears the source's archive bit. Failures arrive as EError,
 * whose text starts by naming the path that failed. The tests check that text, the run counters,
 * the Label2 caption and the files and attributes left on disk.
 */
#include "copy/copy_step.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "copy/copy_decision.h"
#include "copy_fixture.h"
#include "support/eerror.h"

namespace brenvoll {
namespace {

namespace fs = std::filesystem;
using testkit::ReadFile;
using testkit::SetModificationTime;
using testkit::WriteFile;

// 31 January 2024, 09:05:00 UTC.
constexpr std::int64_t kJanuary31 = 1'706'691'900;

class CopyStepTest : public testing::CopyFixture {
 protected:
  // Decides and copies one file as the per-file handler does; the error's
  // message, or the empty text.
  std::string Handle(const std::string& path) {
    try {
      CopyPlan plan;
      // A false decision is a skip; no copy is attempted and nothing is thrown.
      if (DecideCopy(path, context_, plan)) {
        CopyWithArchive(plan, context_);
      }
      return {};
    } catch (const EError& error) {
      // Only EError becomes text; any other exception leaves the test and fails it.
      return error.what();
    }
  }

  // Reads the platform attribute bits, not the POSIX permissions; true when the archive flag is
  // set.
  bool ArchiveBit(const std::string& path) {
    return (platform::ReadFileAttributes(path).bits & platform::kAttrArchive) != 0;
  }
};

// Only the last extension is split off: a.tar.gz gives a.tar plus stamp plus .gz, and a name
// without a dot gets the stamp at its end. With code 6 the stamp has date, hours and minutes, with
// 5 only the date, and 0 or 12 leave it empty.
TEST_F(CopyStepTest, ArchiveNamesCarryTheUtcTimeOfTheReplacedVersion) {
  struct Row {
    const char* destination;
    int code;
    const char* name;
  };
  TDateTime time = 0;
  // The replaced version's time, 2024-01-31 09:05:00, which every expected stamp is built from.
  ASSERT_TRUE(TryEncodeDateTime(2024, 1, 31, 9, 5, 0, 0, time));
  for (const Row& row : {Row{"/b/report.doc", 6, "report_version_at_2024-01-31_09-05.doc"},
                         Row{"/b/Makefile", 6, "Makefile_version_at_2024-01-31_09-05"},
                         Row{"/b/a.tar.gz", 5, "a.tar_version_at_2024-01-31.gz"},
                         Row{"/b/x.txt", 0, "x_version_at_.txt"},
                         Row{"/b/x.txt", 12, "x_version_at_.txt"}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ArchiveName(row.destination, row.code, time, regional_), row.name);
  }
  // The folder is the destination's parent plus _Archive, with a trailing slash.
  EXPECT_EQ(ArchiveFolder("/b/sub/report.doc"), "/b/sub/_Archive/");
}

TEST_F(CopyStepTest, ReplacedVersionIsKeptInTheArchiveFolderBesideIt) {
  settings_.Create_New_Folder = false;
  settings_.Archive_Existing_Files_To_Folder = true;
  WriteFile(Source("letters/report.doc"), "new version");
  WriteFile(Destination("letters/report.doc"), "old version");
  // kJanuary31 is 09:05 UTC, giving the stamp in the archive name below; the nanoseconds check
  // that the archived copy keeps the full modification time.
  SetModificationTime(Destination("letters/report.doc"), kJanuary31, 500'000'000);

  EXPECT_EQ(Handle(Source("letters/report.doc")), "");
  const std::string archived = Destination("letters/_Archive/report_version_at_2024-01-31_09-05.doc");
  EXPECT_EQ(ReadFile(archived), "old version");
  platform::FileStatus status;
  // GetFileStatus returns false when it succeeds.
  ASSERT_FALSE(platform::GetFileStatus(archived, status));
  EXPECT_EQ(status.mtime_sec, kJanuary31);
  EXPECT_EQ(status.mtime_nsec, 500'000'000);
  EXPECT_EQ(ReadFile(Destination("letters/report.doc")), "new version");
  EXPECT_EQ(counters_.FilesCopied(), 1);
  EXPECT_EQ(controls_.Caption(ControlId::Label2), "Copying file, " + Source("letters/report.doc"));

  // A second version with the same stamp replaces the first archive copy.
  WriteFile(Source("letters/report.doc"), "third version!");
  WriteFile(Destination("letters/report.doc"), "second version");
  // Thirty seconds later still stamps as 09-05, so the archive name collides and the newer old
  // version overwrites the first archive copy.
  SetModificationTime(Destination("letters/report.doc"), kJanuary31 + 30);
  EXPECT_EQ(Handle(Source("letters/report.doc")), "");
  EXPECT_EQ(ReadFile(archived), "second version");
}

TEST_F(CopyStepTest, FailuresNameThePathThatFailedAndCountCopiesOnly) {
  struct Row {
    const char* name;
    const char* prepare;  // a file where a folder must go, or a folder where a file must go
    const char* file;
    std::string message;
    int failures;
  };
  settings_.Create_New_Folder = false;
  settings_.Archive_Existing_Files_To_Folder = true;
  for (const Row& row :
       {Row{"folder cannot be created", "blocked", "blocked/inner/a.txt",
            "Error creating the folder, " + Destination("blocked/inner/"), 0},
        Row{"copy fails", "dir.txt/", "dir.txt", "Error copying file to " + Destination("dir.txt"), 1},
        Row{"archive fails", "_Archive", "v.txt",
            "Error copying archive file to " + Destination("_Archive/v_version_at_"), 1}}) {
    SCOPED_TRACE(row.name);
    // A trailing slash means make a folder in the way; otherwise a file is written in the way.
    const std::string prepare = Destination(row.prepare);
    if (prepare.back() == '/') {
      fs::create_directories(prepare);
    } else {
      WriteFile(prepare, "in the way");
    }
    // Only this row needs an existing destination file, so that there is a version to archive.
    if (std::string(row.name) == "archive fails") {
      WriteFile(Destination(row.file), "old");
    }
    WriteFile(Source(row.file), "data");
    // Counters accumulate across rows, so each row measures its own difference from this baseline.
    const std::int32_t failures = counters_.CopyFailures();
    const std::string message = Handle(Source(row.file));
    // Only the prefix is compared: the archive row's name goes on with a stamp taken from the
    // file's current time.
    EXPECT_EQ(message.substr(0, row.message.size()), row.message);
    // A folder that cannot be created is not counted as a copy failure; failed copies and failed
    // archive copies are each counted once.
    EXPECT_EQ(counters_.CopyFailures() - failures, row.failures);
  }
  // When keeping the old version fails, the destination file is not replaced.
  EXPECT_EQ(ReadFile(Destination("v.txt")), "old");
  EXPECT_EQ(counters_.FilesCopied(), 0);
}

TEST_F(CopyStepTest, ClearingTheArchiveBitFollowsACopyAndKeepsOtherAttributes) {
  settings_.Clear_Archive_Flag = true;
  settings_.Only_Copy_If_Archive_Flag_Set = true;
  WriteFile(Source("a.txt"), "a");
  // Makes the source read-only, so there is more attribute state that clearing the archive bit
  // must leave as it was.
  fs::permissions(Source("a.txt"), fs::perms::owner_write, fs::perm_options::remove);
  const std::uint32_t before = platform::ReadFileAttributes(Source("a.txt")).bits;
  // A newly written file starts with its archive bit set.
  ASSERT_TRUE(ArchiveBit(Source("a.txt")));

  EXPECT_EQ(Handle(Source("a.txt")), "");
  EXPECT_FALSE(ArchiveBit(Source("a.txt")));
  // The copy carries the bit; only the source is cleared.
  EXPECT_TRUE(ArchiveBit(Destination("a.txt")));
  EXPECT_EQ(platform::ReadFileAttributes(Source("a.txt")).bits,
            before & ~platform::kAttrArchive);

  // Skipped now, and a skipped file keeps its state.
  EXPECT_EQ(Handle(Source("a.txt")), "");
  EXPECT_EQ(counters_.FilesCopied(), 1);
  EXPECT_EQ(counters_.FilesSkipped(), 1);
}

TEST_F(CopyStepTest, AFileChangedDuringItsCopyKeepsItsArchiveBit) {
  settings_.Clear_Archive_Flag = true;
  WriteFile(Source("busy.txt"), "first");
  CopyPlan plan;
  ASSERT_TRUE(DecideCopy(Source("busy.txt"), context_, plan));
  // Written to after its attributes were read, before the bit is cleared.
  WriteFile(Source("busy.txt"), "second, longer");
  CopyWithArchive(plan, context_);
  EXPECT_TRUE(ArchiveBit(Source("busy.txt")));
}

TEST_F(CopyStepTest, MissingDestinationFoldersAreCreatedWithTheirParents) {
  WriteFile(Source("a/b/c/deep.txt"), "deep");
  EXPECT_EQ(Handle(Source("a/b/c/deep.txt")), "");
  EXPECT_EQ(ReadFile(Destination("a/b/c/deep.txt")), "deep");
}

}  // namespace
}  // namespace brenvoll
