/*
 * Exercises the path, folder, copy and time helpers against real files in a TempDir. Text helpers
 * are checked through tables that pass each input to a routine, with SCOPED_TRACE naming the
 * failing input. The copy tests inspect mode, timestamps, extended attributes and the archive bit
 * through platform calls, and one copies into a small tmpfs to force a write failure. Time tests
 * turn sparse-file times, 100-ns FileTime counts and packed date words into TDateTime.
 */
#include "support/file_routines.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"
#include "testkit/tmpfs_mount.h"

namespace brenvoll {
namespace {

using testkit::ReadFile;
using testkit::SetModificationTime;
using testkit::TempDir;
using testkit::WriteFile;

struct TextRow {
  std::string input;
  std::string expected;
};

// Takes a plain function pointer, so only routines with exactly the signature std::string(const
// std::string&) fit.
void ExpectTable(std::string (*routine)(const std::string&), const std::vector<TextRow>& rows) {
  for (const TextRow& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    EXPECT_EQ(routine(row.input), row.expected);
  }
}

TEST(FileRoutines, TrailingDelimiters) {
  // Only '/' counts as a delimiter. Blanks and tabs around the path are trimmed first, then one
  // trailing '/' is dropped unless it is the whole path, so "//" keeps one slash and "/data/x//"
  // keeps one.
  ExpectTable(RemoveTrailingDelimiter, {
                                           {"/", "/"},
                                           {" / ", "/"},
                                           {"//", "/"},
                                           {"\t/data/x//  ", "/data/x/"},
                                           {"/data/x", "/data/x"},
                                           {"C:\\", "C:\\"},  // "\" is part of the name
                                           {"", ""},
                                           {"   ", ""},
                                       });
  // Despite its name it appends '/' after trimming, unless the path already ends in '/'. An empty
  // path stays empty, and a trailing backslash is treated as part of the name.
  ExpectTable(AddTrailingBackslash, {
                                        {"/data", "/data/"},
                                        {" /data/ ", "/data/"},
                                        {"/", "/"},
                                        {"C:", "C:/"},
                                        {"C:\\", "C:\\/"},
                                        {"", ""},
                                    });
}

TEST(FileRoutines, PartsOfAPath) {
  struct Row {
    std::string path;
    std::string folder;
    std::string name;
    std::string ext;
    std::string without_ext;
  };
  // Backslash and colon are not separators, so Windows-style paths have no folder part. The
  // extension runs from the last '.' of the name only, which makes ".profile" all extension and
  // "README" under "a.d" extensionless.
  const Row rows[] = {
      {"/a/b.tar.gz", "/a/", "b.tar.gz", ".gz", "b.tar"},
      {"/a/.profile", "/a/", ".profile", ".profile", ""},
      {"/a.d/README", "/a.d/", "README", "", "README"},
      {"C:\\a\\b.txt", "", "C:\\a\\b.txt", ".txt", "C:\\a\\b"},
      {"x:y.ini", "", "x:y.ini", ".ini", "x:y"},
      {"/", "/", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(ExtractFilePath(row.path), row.folder);
    EXPECT_EQ(ExtractFileName(row.path), row.name);
    EXPECT_EQ(ExtractFileExt(row.path), row.ext);
    EXPECT_EQ(FileNameWithoutExt(row.path), row.without_ext);
  }
}

TEST(FileRoutines, FileHasExtension) {
  struct Row {
    const char* path;
    const char* extension;
    bool expected;
  };
  // Matching ignores case and accepts a "*." prefix, but the dot is required and only the final
  // extension counts; an empty extension matches a name that has none.
  const Row rows[] = {
      {"JOBS.ini", ".INI", true},   {"JOBS.ini", "*.ini", true},  {"JOBS.ini", "ini", false},
      {"jobs.INI.bak", ".INI", false}, {"/x.ini/jobs", ".ini", false}, {"jobs", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " " + row.extension);
    EXPECT_EQ(FileHasExtension(row.path, row.extension), row.expected);
  }
}

TEST(FileRoutines, UniqueFolderNameCountsOnlyFolders) {
  TempDir dir;
  const std::string base = dir / "Docs";
  // A free base name comes back exactly as given, trailing slash included.
  EXPECT_EQ(UniqueFolderName(base, " "), base);
  EXPECT_EQ(UniqueFolderName(base + "/", " "), base + "/");  // first candidate unchanged

  std::filesystem::create_directory(base);
  std::filesystem::create_directory(base + " 2");
  WriteFile(base + " 3", "a file does not take the name");
  // Candidates count up from 2, with the separator before the number. "Docs 2" is a folder, so it
  // is taken, while the file "Docs 3" does not block the name. Later candidates drop the base's
  // trailing slash, as the next check shows.
  EXPECT_EQ(UniqueFolderName(base, " "), base + " 3");
  EXPECT_EQ(UniqueFolderName(base + "/", " "), base + " 3");
  // Each separator forms its own sequence, so "Docs_2" is free even though "Docs 2" exists.
  EXPECT_EQ(UniqueFolderName(base, "_"), base + "_2");
}

TEST(FileRoutines, EnsureFolder) {
  TempDir dir;
  // Every missing level is created, and a trailing slash is accepted.
  EXPECT_TRUE(EnsureFolder(dir / "a/b/c/"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(EnsureFolder(dir / "a/b"));  // existing
  EXPECT_TRUE(CheckOrCreateFolder(dir / "a/b"));
  EXPECT_TRUE(CheckOrCreateFolder(dir / "d/e"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "d/e"));
  WriteFile(dir / "file", "");
  struct Row {
    std::string path;
    bool check_or_create;
  };
  // The root is never created, though CheckOrCreateFolder finds it there.
  const Row rows[] = {
      {"/", true}, {"//", true}, {"", false}, {dir / "file", false}, {dir / "file/sub", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // A path that is a file, or that passes through one, fails in both routines, as does an empty
    // path.
    EXPECT_FALSE(EnsureFolder(row.path));
    EXPECT_EQ(CheckOrCreateFolder(row.path), row.check_or_create);
  }
}

TEST(FileRoutines, CopyFileCheckedCarriesTimeAndAttributes) {
  TempDir dir;
  WriteFile(dir / "src.txt", "payload");
  ::chmod((dir / "src.txt").c_str(), 0640);
  // user.* extended attributes need filesystem support; where that is missing setxattr fails and
  // the test stops here.
  ASSERT_EQ(::setxattr((dir / "src.txt").c_str(), "user.note", "kept", 4, 0), 0);
  // The nanosecond part is checked exactly on the copy, so the copy must carry sub-second
  // timestamps, not whole seconds.
  SetModificationTime(dir / "src.txt", 1'500'000'000, 123'456'700);
  // The source's cleared archive bit does not travel: the copy reads as changed.
  platform::FileAttributes attributes = platform::ReadFileAttributes(dir / "src.txt");
  attributes.bits &= ~platform::kAttrArchive;
  // The platform attribute and status calls signal success by returning false, as these assertions
  // require.
  ASSERT_FALSE(platform::WriteFileAttributes(dir / "src.txt", attributes));
  WriteFile(dir / "dst.txt", "older version");

  ASSERT_TRUE(CopyFileChecked(dir / "src.txt", dir / "dst.txt"));
  EXPECT_EQ(ReadFile(dir / "dst.txt"), "payload");
  platform::FileStatus status;
  ASSERT_FALSE(platform::GetFileStatus(dir / "dst.txt", status));
  EXPECT_EQ(status.mtime_sec, 1'500'000'000);
  EXPECT_EQ(status.mtime_nsec, 123'456'700);
  EXPECT_EQ(status.mode, 0640u);
  char value[8] = {};
  EXPECT_EQ(::getxattr((dir / "dst.txt").c_str(), "user.note", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
  EXPECT_NE(platform::ReadFileAttributes(dir / "dst.txt").bits & platform::kAttrArchive, 0u);

  // A missing source makes the copy fail and leaves the existing destination untouched.
  EXPECT_FALSE(CopyFileChecked(dir / "missing", dir / "dst.txt"));
  EXPECT_EQ(ReadFile(dir / "dst.txt"), "payload");
}

TEST(FileRoutines, FailedCopyLeavesNoHalfWrittenDestination) {
  TempDir dir;
  std::filesystem::create_directory(dir / "full");
  // A 128k tmpfs cannot hold the 512 KiB source, so the copy must fail partway; if the mount
  // cannot be made, the test is skipped with its error.
  testkit::TmpfsMount mount(dir / "full", "128k");
  if (!mount.mounted()) {
    GTEST_SKIP() << mount.error();
  }
  WriteFile(dir / "big", std::string(512 * 1024, 'z'));
  WriteFile(dir / "full/big", "intact");
  EXPECT_FALSE(CopyFileChecked(dir / "big", dir / "full/big"));
  EXPECT_EQ(ReadFile(dir / "full/big"), "intact");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "full")) {
    names.push_back(entry.path().filename().string());
  }
  // Only the original file remains, so the failed copy neither truncated the destination nor left
  // a temporary file in the folder.
  EXPECT_EQ(names, std::vector<std::string>{"big"});
}

TEST(FileRoutines, GetFileSizeAndTimeOfALargeSparseFile) {
  TempDir dir;
  const std::string path = dir / "sparse";
  WriteFile(path, "");
  // 5 GiB + 7 bytes does not fit in 32 bits, so sizes must be read as 64-bit; truncate extends the
  // empty file sparsely, so the size costs almost no disk space.
  const std::int64_t size = (std::int64_t{5} << 30) + 7;
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
  // 2021-06-30 23:30:00 UTC: the date stays that day, whatever the local zone.
  SetModificationTime(path, 1'625'095'800, 500'000'000);

  std::int64_t read_size = -1;
  TDateTime time = -1;
  ASSERT_TRUE(GetFileSizeAndTime(path, read_size, time));
  EXPECT_EQ(read_size, size);
  TDateTime expected = 0;
  ASSERT_TRUE(TryEncodeDateTime(2021, 6, 30, 23, 30, 0, 500, expected));
  // The expected value is built from UTC fields, so GetFileSizeAndTime reports UTC, and the
  // 500000000 ns appear as 500 ms; 1e-9 of a day is about 86 microseconds.
  EXPECT_NEAR(time, expected, 1e-9);

  EXPECT_FALSE(GetFileSizeAndTime(dir / "missing", read_size, time));
  // On failure both outputs are reset to zero rather than left at -1.
  EXPECT_EQ(read_size, 0);
  EXPECT_EQ(time, 0);
}

TEST(FileRoutines, FileTimeAsDateTime) {
  // A zero FileTime maps straight to 0 rather than to a 1601 date.
  EXPECT_EQ(FileTimeAsDateTime(0), 0);
  // 1 January 1601, and 30 June 2021 23:30:00.250 UTC.
  struct Row {
    FileTime time;
    int year, month, day, hour, minute, second, millisecond;
  };
  // FileTime counts 100-ns ticks from 1601-01-01 UTC. The second count is 0.2509999 s past
  // 23:30:00, and the expected 250 ms within 1e-9 day (86.4 microseconds) shows that
  // sub-millisecond ticks are dropped, not rounded up to 251.
  const Row rows[] = {
      {1, 1601, 1, 1, 0, 0, 0, 0},
      {132'695'694'002'509'999ULL, 2021, 6, 30, 23, 30, 0, 250},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.time);
    TDateTime expected = 0;
    ASSERT_TRUE(TryEncodeDateTime(row.year, row.month, row.day, row.hour, row.minute, row.second,
                                  row.millisecond, expected));
    EXPECT_NEAR(FileTimeAsDateTime(row.time), expected, 1e-9);
  }
}

TEST(FileRoutines, FileDateOrNow) {
  TDateTime expected = 0;
  ASSERT_TRUE(TryEncodeDateTime(2024, 3, 15, 13, 45, 30, 0, expected));
  // This is a DOS date-time word. The high half packs year-1980 from bit 9 up, the month in bits
  // 5-8 and the day in bits 0-4; the low half packs hour, minute and seconds halved, so 15 means
  // 30 s.
  const std::int32_t packed =
      static_cast<std::int32_t>((((2024 - 1980) << 9 | 3 << 5 | 15) << 16) | (13 << 11 | 45 << 5 | 15));
  EXPECT_NEAR(FileDateOrNow(packed), expected, 1e-9);

  // -1 sets every field out of range, 0 has month and day 0, and 0x00210000 is 1980-01-01 with
  // hour 24. Each falls back to Now, so the result must lie between the two clock reads.
  for (const std::int32_t invalid : {-1, 0, static_cast<std::int32_t>(0x00210000 | 24 << 11)}) {
    SCOPED_TRACE(invalid);
    const TDateTime before = Now();
    const TDateTime result = FileDateOrNow(invalid);
    const TDateTime after = Now();
    EXPECT_GE(result, before);
    EXPECT_LE(result, after);
  }
}

}  // namespace
}  // namespace brenvoll
