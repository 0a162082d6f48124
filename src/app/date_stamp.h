#pragma once

#include <string>
#include <string_view>

#include "platform/regional.h"
#include "support/date_time.h"

namespace brenvoll {

// The stamp for a folder or file name by its code (0 to 9; any other code
// gives the empty text), with the user's regional settings. A date of 0 stands
// for now. "/", "\" and ":" in the result are replaced by "-".
std::string FormatDateStamp(int code, TDateTime date);
std::string FormatDateStamp(int code, TDateTime date, const platform::RegionalSettings& settings);

// The English name of a day, 1 for Sunday to 7 for Saturday; "Unknown" otherwise.
std::string DayName(int day);

// Formats a value by a Windows-style picture: d dd ddd dddd, M MM MMM MMMM,
// y yy yyyy, h hh (12-hour), H HH, m mm, s ss, t tt (AM/PM designator),
// 'quoted literal' ('' for a quote); any other character stands for itself.
std::string FormatDateTimePicture(std::string_view picture, TDateTime value,
                                  const platform::RegionalSettings& settings);

}  // namespace brenvoll
