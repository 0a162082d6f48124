/*
 * Tests the helpers that turn job-list text into values. These parse integer text in decimal or
 * hexadecimal with a fallback default, test whether a day list holds a weekday, and read booleans
 * and integers from a TIniFile with defaults. A further helper reads a text file into lines. The
 * ini tests write a small JobList.ini to a temporary folder and read it back through TIniFile.
 */
#include "app/job_values.h"

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"

namespace brenvoll {
namespace {

using testkit::TempDir;
using testkit::WriteFile;

// Leading spaces are allowed, but a leading tab or any trailing character is not. Hexadecimal may
// start with $, x, X, 0x or 0X, with a sign before the prefix. Hex wraps to 32 bits, so $FFFFFFFF
// is -1 and -$FFFFFFFF is 1. Leading zeros do not count toward the eight-digit limit, so
// $0000000010 gives 16 but $100000000 fails. Decimal text outside the int32 range gives the
// default.
TEST(JobValuesTest, ParsesIntegersLikeStrToIntDef) {
  struct Row {
    const char* text;
    std::int32_t expected;  // -99 is the default
  };
  const Row rows[] = {
      {"0", 0},
      {"7", 7},
      {"+7", 7},
      {"-1", -1},
      {"007", 7},
      {"  12", 12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", -99},
      {"-2147483649", -99},
      {"99999999999999999999", -99},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"-$10", -16},
      {"+0x10", 16},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"$0000000010", 16},
      {"$100000000", -99},
      {"", -99},
      {"   ", -99},
      {"-", -99},
      {"+", -99},
      {"$", -99},
      {"0x", -99},
      {"12 ", -99},
      {"1.5", -99},
      {"1e3", -99},
      {"ten", -99},
      {"$G", -99},
      {"--1", -99},
      {"00x1", -99},
      {"\t12", -99},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.text + "\"");
    EXPECT_EQ(ParseIntegerText(row.text, -99), row.expected);
  }
}

// An empty list, or exactly "ALL" in any case, holds every day. Otherwise each digit names a day
// and other characters are ignored, so "17" holds days 1 and 7. Lists such as "Mon-Fri", "ALL
// DAYS" or " " hold no day.
TEST(JobValuesTest, DayListHoldsDaysByDigit) {
  struct Row {
    const char* list;
    int day;
    bool expected;
  };
  const Row rows[] = {
      {"", 1, true},        {"ALL", 4, true},     {"all", 7, true},    {"aLl", 2, true},
      {"2,3,4,5,6", 2, true}, {"23456", 6, true}, {"23456", 1, false}, {"23456", 7, false},
      {"Mon-Fri", 2, false}, {"ALL DAYS", 3, false}, {"17", 1, true},  {"17", 7, true},
      {"8,9,0", 1, false},  {" ", 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.list + "\" day " + std::to_string(row.day));
    EXPECT_EQ(DayListContains(row.list, row.day), row.expected);
  }
}

// "No" is not read as false: only "false" turns the default true into false. An empty value keeps
// the default, and the quoted "TRUE" counts as true once its quotes are stripped. An empty or
// non-numeric integer gives the default. "  $A  " gives 10 because the reader trims the value
// before parsing, and the parser would reject the trailing blanks.
TEST(JobValuesTest, ReadsKeysWithTheirDefaults) {
  TempDir dir;
  WriteFile(dir / "JobList.ini",
            "[Job]\n"
            "Job_Enabled=false\n"
            "Create_New_Folder=No\n"
            "Clear_Archive_Flag=\n"
            "Include_Subfolders=\"TRUE\"\n"
            "Folder_Append_Data=7\n"
            "Permissable_Failure_Percentage=\n"
            "Archive_File_Date_Format=six\n"
            "Only_Recopy_If_Modified_In_Last_x_Days=  $A  \n");
  const TIniFile ini(dir / "JobList.ini");
  EXPECT_FALSE(ReadIniBool(ini, "Job", "Job_Enabled", true));
  EXPECT_TRUE(ReadIniBool(ini, "Job", "Create_New_Folder", true));
  EXPECT_FALSE(ReadIniBool(ini, "Job", "Clear_Archive_Flag", false));
  EXPECT_TRUE(ReadIniBool(ini, "Job", "Include_Subfolders", false));
  EXPECT_TRUE(ReadIniBool(ini, "Job", "Missing", true));
  EXPECT_EQ(ReadIniInteger(ini, "Job", "Folder_Append_Data", 0), 7);
  EXPECT_EQ(ReadIniInteger(ini, "Job", "Permissable_Failure_Percentage", 50), 50);
  EXPECT_EQ(ReadIniInteger(ini, "Job", "Archive_File_Date_Format", 6), 6);
  EXPECT_EQ(ReadIniInteger(ini, "Job", "Only_Recopy_If_Modified_In_Last_x_Days", -1), 10);
  EXPECT_EQ(ReadIniInteger(ini, "Nowhere", "Folder_Append_Data", 3), 3);
}

// The UTF-8 mark is removed, lines are not trimmed, empty lines are kept, both CR LF and LF split
// lines, and a last line with no newline is still read. The vector is replaced, so "stale" is
// gone. A missing file returns false and leaves the vector empty.
TEST(JobValuesTest, ReadsTextLines) {
  TempDir dir;
  WriteFile(dir / "Ignore_Folders.txt", "\xEF\xBB\xBF; comment\r\n  /home/a/Cache  \r\n\r\n/srv/b\n/last");
  std::vector<std::string> lines{"stale"};
  ASSERT_TRUE(ReadTextLines(dir / "Ignore_Folders.txt", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"; comment", "  /home/a/Cache  ", "", "/srv/b", "/last"}));

  EXPECT_FALSE(ReadTextLines(dir / "missing.txt", lines));
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace brenvoll
