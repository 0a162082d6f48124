/*
 * Pins down the TDateTime encoding: a count of days from 1899-12-30, with the time of day as a
 * fraction, for years 1 to 9999. Each table row is encoded with TryEncodeDateTime and decoded back
 * with DecodeDateTime, and SCOPED_TRACE names the failing row. Further tests cover rejected parts,
 * millisecond rounding on decode, out-of-range values, DayOfWeek numbering and Now against the
 * local clock.
 */
#include "support/date_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace brenvoll {
namespace {

struct Parts {
  int year, month, day, hour, minute, second, millisecond;
};

// Prints the fields without padding, so decoded and expected dates compare as strings and a
// failure shows both readably.
std::string Describe(const Parts& p) {
  return std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day) +
         " " + std::to_string(p.hour) + ":" + std::to_string(p.minute) + ":" +
         std::to_string(p.second) + "." + std::to_string(p.millisecond);
}

TEST(DateTimeTest, EncodesAndDecodesKnownValues) {
  // For negative values the integer part picks the day and the fraction's size gives the time:
  // -1.25 is day -1, 1899-12-29, plus a quarter day, 06:00. The two 29 February rows cover leap
  // years, 2000 through the 400-year rule.
  const struct {
    Parts parts;
    TDateTime value;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
      {{2024, 3, 4, 21, 5, 30, 0}, 45355.0 + (21 * 3600 + 5 * 60 + 30) / 86400.0},
      {{2024, 2, 29, 12, 0, 0, 0}, 45351.5},
      {{2000, 2, 29, 6, 0, 0, 0}, 36585.25},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
      {{1, 1, 1, 0, 0, 0, 0}, -693593.0},
      {{9999, 12, 31, 23, 59, 59, 999}, 2958465.0 + 86399999 / 86400000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.parts));
    // -99 matches no case, so a call that reported success without writing `value` would fail the
    // equality.
    TDateTime value = -99;
    ASSERT_TRUE(TryEncodeDateTime(c.parts.year, c.parts.month, c.parts.day, c.parts.hour,
                                  c.parts.minute, c.parts.second, c.parts.millisecond, value));
    EXPECT_DOUBLE_EQ(value, c.value);
    const platform::LocalTime t = DecodeDateTime(c.value);
    EXPECT_EQ(Describe({t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
              Describe(c.parts));
  }
}

TEST(DateTimeTest, RejectsInvalidParts) {
  // 1900 is divisible by 100 but not by 400, so it has no 29 February. Years 0 and 10000 fall
  // outside 1..9999, and each time field is checked against its own bound, including a negative
  // hour.
  const Parts cases[] = {
      {1900, 2, 29, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
      {2024, 13, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},
      {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
      {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
      {2024, 1, 1, -1, 0, 0, 0},
  };
  for (const Parts& p : cases) {
    SCOPED_TRACE(Describe(p));
    TDateTime value = 0;
    EXPECT_FALSE(TryEncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second,
                                   p.millisecond, value));
  }
}

TEST(DateTimeTest, DecodingRoundsToTheMillisecond) {
  // Sums of hour and minute fractions fall a hair short of the exact minute.
  const platform::LocalTime t = DecodeDateTime(45355.0 + 21.0 / 24 + 5.0 / 1440);
  // 21.0/24 + 5.0/1440 in floating point lands just under 21:05:00, so the decoder must round to
  // the nearest millisecond; truncating would give 21:04:59.999.
  EXPECT_EQ(t.hour, 21);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.millisecond, 0);
  // A value a hair short of midnight is the next day.
  const platform::LocalTime next = DecodeDateTime(45355.0 - 1e-10);
  // 45355 is 2024-03-04, and 1e-10 of a day is far below half a millisecond, so rounding carries
  // the value up to that midnight.
  EXPECT_EQ(next.day, 4);
  EXPECT_EQ(next.hour, 0);
}

TEST(DateTimeTest, ValuesOutsideTheCalendarDecodeAsZero) {
  // -693595 lies two days before 0001-01-01 (-693593) and 2958466.5 lies past 9999-12-31
  // (2958465); these values, huge magnitudes and NaN all decode with zero date fields.
  for (const TDateTime value : {-693595.0, 2958466.5, 1e300, -1e300,
                                std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    const platform::LocalTime t = DecodeDateTime(value);
    EXPECT_EQ(t.year, 0);
    EXPECT_EQ(t.month, 0);
    EXPECT_EQ(t.day, 0);
  }
}

// DayOfWeek returns 1 for Sunday through 7 for Saturday and ignores the fraction, so 45355.9 is
// still Monday; -1.25 counts on day -1, a Friday.
TEST(DateTimeTest, DayOfWeekCountsFromSunday) {
  const struct {
    TDateTime value;
    int expected;
  } cases[] = {
      {0.0, 7},       // 1899-12-30, Saturday
      {45355.9, 2},   // 2024-03-04, Monday
      {25569.0, 5},   // 1970-01-01, Thursday
      {36526.0, 7},   // 2000-01-01, Saturday
      {45292.0, 2},   // 2024-01-01, Monday
      {-1.25, 6},     // 1899-12-29, Friday
      {-7.0, 7},      // 1899-12-23, Saturday
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DayOfWeek(c.value), c.expected);
  }
}

TEST(DateTimeTest, NowIsTheLocalClock) {
  // Reading the local clock before and after Now brackets it, and both readings are encoded the
  // same way, so Now must give local time, not UTC, to fall between them.
  const platform::LocalTime before = platform::LocalNow();
  const TDateTime now = Now();
  const platform::LocalTime after = platform::LocalNow();
  TDateTime low = 0;
  TDateTime high = 0;
  ASSERT_TRUE(TryEncodeDateTime(before.year, before.month, before.day, before.hour, before.minute,
                                before.second, before.millisecond, low));
  ASSERT_TRUE(TryEncodeDateTime(after.year, after.month, after.day, after.hour, after.minute,
                                after.second, after.millisecond, high));
  EXPECT_GE(now, low);
  EXPECT_LE(now, high);
}

}  // namespace
}  // namespace brenvoll
