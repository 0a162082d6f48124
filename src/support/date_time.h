#pragma once

#include "platform/clock.h"

namespace brenvoll {

// Days since 30 December 1899 at midnight; the fraction is the time of day.
// 0 stands for "no date".
using TDateTime = double;

// Encodes a date and time; false when the parts form no valid date and time.
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& result);
// Splits a value into its parts (the date from the whole days, the time from
// the fraction, rounded to the millisecond).
platform::LocalTime DecodeDateTime(TDateTime value);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime value);
// The current local date and time.
TDateTime Now();

}  // namespace brenvoll
