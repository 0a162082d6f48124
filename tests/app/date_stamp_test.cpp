/*
 * Tests the date stamp added to folder names, the day names and the picture formatter that turns a
 * date-time into text under given regional settings. The stamp tests choose a numeric code and
 * compare against United States formats, so each expected string shows which short or long date
 * and time pattern that code uses. Separators in the short date are rewritten to suit a folder
 * name, and a zero date-time stands for the current moment.
 */
#include "app/date_stamp.h"

#include <gtest/gtest.h>

#include <string>

#include "run_fixture.h"

namespace brenvoll {
namespace {

using testing::DateTime;
using testing::UnitedStatesSettings;

// Codes 1 to 9 each pick one form, and 0, 10 and -1 all give an empty string. Codes 2 and 4 join
// the date and the short time with "_" and turn the time's ':' into '-', so 21:05 becomes "9-05
// PM". Codes 7 to 9 begin with a space.
TEST(FormatDateStampTest, EveryCodeWithUnitedStatesSettings) {
  const platform::RegionalSettings us = UnitedStatesSettings();
  const TDateTime date = DateTime(2024, 3, 4, 21, 5, 30);
  const struct {
    int code;
    const char* expected;
  } cases[] = {
      {0, ""},
      {1, "3-4-2024"},
      {2, "3-4-2024_9-05 PM"},
      {3, "Monday, March 4, 2024"},
      {4, "Monday, March 4, 2024_9-05 PM"},
      {5, "2024-03-04"},
      {6, "2024-03-04_21-05"},
      {7, " Mar-2024"},
      {8, " 03-2024"},
      {9, " 2024-03"},
      {10, ""},
      {-1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(FormatDateStamp(c.code, date, us), c.expected);
  }
}

// '/', '\\' and ':' in the short date pattern all come out as '-', while a '.' is kept, as the
// first case shows.
TEST(FormatDateStampTest, ShortDateSeparators) {
  platform::RegionalSettings s = UnitedStatesSettings();
  const TDateTime date = DateTime(2024, 3, 4, 21, 5, 30);
  const struct {
    const char* short_date;
    const char* expected;
  } cases[] = {
      {"dd.MM.yyyy", "04.03.2024"},
      {"dd/MM/yyyy", "04-03-2024"},
      {"yyyy\\MM:dd", "2024-03-04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.short_date);
    s.short_date_format = c.short_date;
    EXPECT_EQ(FormatDateStamp(1, date, s), c.expected);
  }
}

// At 00:00:30 the 24-hour code 6 shows "00-00", and the 12-hour code 2 shows "12-00 AM".
TEST(FormatDateStampTest, MidnightAndZero) {
  const platform::RegionalSettings us = UnitedStatesSettings();
  const TDateTime after_midnight = DateTime(2024, 3, 5, 0, 0, 30);
  EXPECT_EQ(FormatDateStamp(6, after_midnight, us), "2024-03-05_00-00");
  EXPECT_EQ(FormatDateStamp(2, after_midnight, us), "3-5-2024_12-00 AM");

  // Midnight of a day is a date, not "no date".
  const TDateTime new_year = DateTime(2024, 1, 1, 0, 0, 0);
  EXPECT_EQ(FormatDateStamp(5, new_year, us), "2024-01-01");
  EXPECT_EQ(FormatDateStamp(1, new_year, us), "1-1-2024");

  // The stamps taken just before and just after bracket the call with 0. Comparing against either
  // one keeps the check from failing when the minute changes between the calls.
  const std::string before = FormatDateStamp(6, Now(), us);
  const std::string now = FormatDateStamp(6, 0, us);
  const std::string after = FormatDateStamp(6, Now(), us);
  EXPECT_TRUE(now == before || now == after) << now;
}

// Code 9 uses a fixed year-month form, so it gives the same text whatever the user's settings are.
TEST(FormatDateStampTest, UserSettingsOverload) {
  const TDateTime date = DateTime(2024, 3, 4, 21, 5, 30);
  EXPECT_EQ(FormatDateStamp(9, date), " 2024-03");
  EXPECT_EQ(FormatDateStamp(3, date),
            FormatDateStamp(3, date, platform::UserRegionalSettings()));
}

// Index 1 is Sunday and 7 is Saturday. Any index outside that range, such as 0 or 8, gives
// "Unknown".
TEST(DayNameTest, EnglishNamesFromSunday) {
  const char* const expected[] = {"Unknown",  "Sunday", "Monday",   "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday", "Unknown"};
  for (int day = 0; day <= 8; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(DayName(day), expected[day]);
  }
}

// Text inside single quotes is copied as it stands, and a doubled quote inside it gives one
// apostrophe. A quote that is never closed runs to the end of the picture. Bytes that are not
// field letters, including the UTF-8 bytes of 'ä', pass through unchanged. The last case sits
// 1e-10 days below 21:05:00, yet it prints 9:05:00 rather than 9:04:59.
TEST(FormatDateTimePictureTest, Fields) {
  const platform::RegionalSettings us = UnitedStatesSettings();
  const struct {
    const char* picture;
    TDateTime value;
    const char* expected;
  } cases[] = {
      {"d dd ddd dddd", DateTime(2024, 3, 4, 21, 5, 30), "4 04 Mon Monday"},
      {"M MM MMM MMMM", DateTime(2024, 3, 4, 21, 5, 30), "3 03 Mar March"},
      {"y yy yyyy", DateTime(2005, 12, 31, 0, 0, 0), "5 05 2005"},
      {"yyyy", DateTime(812, 1, 1, 0, 0, 0), "0812"},
      {"h hh H HH m mm s ss t tt", DateTime(2024, 3, 4, 21, 5, 7), "9 09 21 21 5 05 7 07 P PM"},
      {"h:mm tt", DateTime(2024, 3, 4, 12, 0, 0), "12:00 PM"},
      {"hh:mm tt", DateTime(2024, 3, 4, 0, 5, 0), "12:05 AM"},
      {"'at' h 'o''clock'", DateTime(2024, 3, 4, 9, 0, 0), "at 9 o'clock"},
      {"'open", DateTime(2024, 3, 4, 9, 0, 0), "open"},
      {"[x] d.\xC3\xA4", DateTime(2024, 3, 4, 9, 0, 0), "[x] 4.\xC3\xA4"},
      {"dddd", -1.25, "Friday"},
      {"M/d/yyyy h:mm:ss tt", DateTime(2024, 3, 4, 21, 5, 0) - 1e-10, "3/4/2024 9:05:00 PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(FormatDateTimePicture(c.picture, c.value, us), c.expected);
  }
}

}  // namespace
}  // namespace brenvoll
