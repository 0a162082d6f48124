#include "support/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace brenvoll {

namespace {

constexpr std::int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

// 30 December 1899, day 0 of the date-time value.
constexpr std::chrono::sys_days kEpoch =
    std::chrono::year_month_day{std::chrono::year{1899}, std::chrono::December,
                                std::chrono::day{30}};

// Day numbers of 1 January 0001 and 31 December 9999.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

// Whole days and milliseconds of the day of a value. The date is the whole
// part and the time the absolute fraction, also for negative values; the
// value is rounded to the millisecond first so that 21:05:00 never comes out
// as 21:04:59.999.
struct DaysAndTime {
  std::int64_t days;
  std::int64_t ms_of_day;
};

DaysAndTime Split(TDateTime value) {
  const auto total = static_cast<std::int64_t>(std::llround(value * static_cast<double>(kMsPerDay)));
  return {total / kMsPerDay, std::llabs(total % kMsPerDay)};
}

}  // namespace

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
    return false;
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    return false;
  }
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) {
    return false;
  }
  const double days = static_cast<double>((std::chrono::sys_days{date} - kEpoch).count());
  const double time =
      static_cast<double>(((hour * 60LL + minute) * 60 + second) * 1000 + millisecond) /
      static_cast<double>(kMsPerDay);
  // Before day 0 the time counts away from zero, as the fraction of a negative value.
  result = days >= 0 ? days + time : days - time;
  return true;
}

platform::LocalTime DecodeDateTime(TDateTime value) {
  // Values outside 1 January 0001 to 31 December 9999 (or no number at all)
  // hold no date; they decode as all zero.
  if (!(value > kFirstDay - 1 && value < kLastDay + 1)) {
    return {};
  }
  const DaysAndTime parts = Split(value);
  const std::chrono::year_month_day date{kEpoch + std::chrono::days{parts.days}};
  platform::LocalTime t;
  t.year = static_cast<int>(date.year());
  t.month = static_cast<int>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int>(static_cast<unsigned>(date.day()));
  std::int64_t ms = parts.ms_of_day;
  t.millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  t.second = static_cast<int>(ms % 60);
  ms /= 60;
  t.minute = static_cast<int>(ms % 60);
  t.hour = static_cast<int>(ms / 60);
  return t;
}

int DayOfWeek(TDateTime value) {
  // Day 0 was a Saturday.
  const std::int64_t days = Split(value).days;
  return static_cast<int>(((days % 7 + 7) % 7 + 6) % 7) + 1;
}

TDateTime Now() {
  const platform::LocalTime now = platform::LocalNow();
  TDateTime result = 0;
  TryEncodeDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second,
                    now.millisecond, result);
  return result;
}

}  // namespace brenvoll
