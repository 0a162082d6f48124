/*
 * Checks GetFileStatus, FolderExists, FileAge, FlushFileSystem and ExecutableFolder on real files.
 * ScopedTimeZone switches TZ, so the local-time packing of FileAge can be checked in more than one
 * zone. Packed builds the expected packed values.
 */
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "testkit/temp_dir.h"

namespace brenvoll::platform {
namespace {

using testkit::SetModificationTime;
using testkit::TempDir;
using testkit::WriteFile;

// Sets the local time zone for one test and puts the old one back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The previous TZ, if any, is saved for the destructor. tzset makes the C library read the new
    // value.
    if (const char* old = std::getenv("TZ")) {
      old_ = old;
    }
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    // With no earlier TZ, the variable is removed rather than set to an empty value.
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Uses the FAT layout: year since 1980, month and day in the high 16 bits, and hour, minute and
// seconds halved in the low bits. Example: 2024-03-15 gives (44<<9)|(3<<5)|15 = 22639.
constexpr std::int32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day) << 16) |
      static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2)));
}

TEST(FileStatus, DescribesFilesAndFolders) {
  TempDir dir;
  WriteFile(dir / "f", "12345");
  SetModificationTime(dir / "f", 1'700'000'000, 123'456'789);
  std::filesystem::permissions(dir / "f", std::filesystem::perms(0640));

  FileStatus status;
  ASSERT_FALSE(GetFileStatus(dir / "f", status));
  EXPECT_TRUE(status.is_regular);
  EXPECT_FALSE(status.is_directory);
  EXPECT_EQ(status.size, 5);
  EXPECT_EQ(status.mtime_sec, 1'700'000'000);
  EXPECT_EQ(status.mtime_nsec, 123'456'789);
  // mode holds only the permission bits.
  EXPECT_EQ(status.mode, 0640u);

  ASSERT_FALSE(GetFileStatus(dir.path().string(), status));
  EXPECT_TRUE(status.is_directory);
  EXPECT_EQ(GetFileStatus(dir / "missing", status), std::errc::no_such_file_or_directory);

  EXPECT_TRUE(FolderExists(dir.path().string()));
  EXPECT_TRUE(FolderExists(dir.path().string() + "/"));
  EXPECT_FALSE(FolderExists(dir / "f"));
  EXPECT_FALSE(FolderExists(dir / "missing"));
  // A trailing delimiter still names the folder, and the empty path is not a folder.
  EXPECT_FALSE(FolderExists(""));
}

TEST(FileAge, PacksLocalTimeWithEvenSeconds) {
  TempDir dir;
  WriteFile(dir / "f", "x");
  std::filesystem::create_directory(dir / "folder");
  struct Row {
    const char* zone;
    std::int64_t mtime;
    std::int32_t expected;
  };
  // 2024-03-15 13:45:31 UTC; 2107 and 1975 lie outside the packed range.
  const Row rows[] = {
      {"UTC0", 1'710'510'331, Packed(2024, 3, 15, 13, 45, 30)},
      {"EST5", 1'710'510'331, Packed(2024, 3, 15, 8, 45, 30)},
      {"UTC0", 1'710'460'800, Packed(2024, 3, 15, 0, 0, 0)},
      {"UTC0", 173'000'000, Packed(1980, 1, 1, 0, 0, 0)},
      {"UTC0", 4'400'000'000, Packed(2107, 12, 31, 23, 59, 58)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.zone) + " " + std::to_string(row.mtime));
    ScopedTimeZone zone(row.zone);
    SetModificationTime(dir / "f", row.mtime, 999'999'999);
    EXPECT_EQ(FileAge(dir / "f"), row.expected);
  }
  EXPECT_EQ(FileAge(dir / "folder"), -1);
  EXPECT_EQ(FileAge(dir / "missing"), -1);
}

TEST(FileSystemServices, FlushAndProgramFolder) {
  TempDir dir;
  EXPECT_FALSE(FlushFileSystem(dir.path().string()));
  EXPECT_FALSE(FlushFileSystem(dir / "not/yet/there"));

  // The folder must be absolute, without a trailing delimiter, and must hold the test_platform
  // program.
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "/test_platform"));
}

}  // namespace
}  // namespace brenvoll::platform
