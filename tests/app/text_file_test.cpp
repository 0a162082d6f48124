/*
 * Checks how ReadTextFile turns files into text and how SplitLines cuts text into lines. The read
 * test writes each row's bytes to one file and compares the result with UTF-8 text. UTF-16 input
 * in either byte order comes out as UTF-8, and a leading UTF-8 mark is dropped. The last two tests
 * cover files that cannot be read and every kind of line break.
 */
#include "app/text_file.h"

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"

namespace brenvoll {
namespace {

using testkit::TempDir;
using testkit::WriteFile;
using namespace std::string_literals;

TEST(TextFileTest, DecodesByteOrderMarks) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Row rows[] = {
      {"plain", "a=1\n", "a=1\n"},
      {"utf-8 mark", "\xEF\xBB\xBF" "a\xC3\xA9", "a\xC3\xA9"},
      {"utf-16le", "\xFF\xFE" "a\0\xE9\0\r\0\n\0"s, "a\xC3\xA9\r\n"},
      {"utf-16be", "\xFE\xFF\0a\x20\xAC"s, "a\xE2\x82\xAC"},
      {"utf-16le pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
      {"utf-16le lone surrogate, odd byte", "\xFF\xFE\x00\xD8x\0y"s, "\xEF\xBF\xBDx"},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(dir / "f.txt", row.bytes);
    // The "old" value proves that a successful read replaces the string instead of appending to
    // it.
    std::string text = "old";
    ASSERT_TRUE(ReadTextFile(dir / "f.txt", text));
    EXPECT_EQ(text, row.text);
  }
}

TEST(TextFileTest, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  std::string text = "old";
  EXPECT_FALSE(ReadTextFile(dir / "missing.txt", text));
  // A failed read still clears the output, so callers never see stale text.
  EXPECT_EQ(text, "");
  // A folder is refused like a missing file, even though it exists.
  EXPECT_FALSE(ReadTextFile(dir / "folder", text));
}

TEST(TextFileTest, SplitsAtEveryLineBreakKind) {
  // Empty input gives no lines, not a single empty line.
  EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A final line break adds no empty line at the end, while an empty line in the middle is kept.
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  // CR LF counts as one break, so it yields one empty line and not two.
  EXPECT_EQ(SplitLines("\r\n"), std::vector<std::string>{""});
}

}  // namespace
}  // namespace brenvoll
