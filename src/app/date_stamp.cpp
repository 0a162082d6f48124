/*
 * Formats dates as text from picture strings and regional settings, and builds date stamps from
 * nine fixed codes. FormatDateTimePicture scans the picture once. It copies quoted runs as
 * literals, and for a run of one letter the run's length chooses between a number and a name.
 * FormatDateStamp picks a picture by code, formats it, then turns every '/', '\\' and ':' into
 * '-'.
 */
#include "app/date_stamp.h"

#include <algorithm>
#include <cmath>

#include "support/text_routines.h"

namespace brenvoll {

namespace {

// The sign comes before the zero padding, so -5 with two digits gives "-05". min_digits only pads
// and never cuts: 2024 with 2 stays "2024".
void AppendNumber(std::string& out, int value, int min_digits) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) {
    out += '-';
  }
  if (static_cast<int>(digits.size()) < min_digits) {
    out.append(static_cast<std::size_t>(min_digits) - digits.size(), '0');
  }
  out += digits;
}

// A name from a table by a 1-based index; the empty text when out of range.
template <typename Names>
const std::string& NameAt(const Names& names, int index) {
  // A static empty string keeps the returned reference valid after the call returns.
  static const std::string kNone;
  return (index >= 1 && index <= static_cast<int>(names.size()))
             ? names[static_cast<std::size_t>(index - 1)]
             : kNone;
}

}  // namespace

std::string FormatDateTimePicture(std::string_view picture, TDateTime value,
                                  const platform::RegionalSettings& settings) {
  const platform::LocalTime t = DecodeDateTime(value);
  std::string out;
  out.reserve(picture.size() + 16);
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    // For example, 'o''clock' gives o'clock. A quote that is never closed copies the rest of the
    // picture.
    if (c == '\'') {
      // A quoted literal; two quotes in a row stand for one quote.
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    // Counts the run of the same letter, so "dddd" gives count 4 and is handled as one field.
    std::size_t count = 1;
    while (i + count < picture.size() && picture[i + count] == c) {
      ++count;
    }
    const int n = static_cast<int>(count);
    switch (c) {
      case 'd':
        // d and dd give the day number; ddd gives the short weekday name and dddd or longer the
        // long one. DayOfWeek's 1-based result indexes the table.
        if (n <= 2) {
          AppendNumber(out, t.day, n);
        } else {
          const int weekday = DayOfWeek(value);
          out += NameAt(n == 3 ? settings.short_day_names : settings.long_day_names, weekday);
        }
        break;
      case 'M':
        if (n <= 2) {
          AppendNumber(out, t.month, n);
        } else {
          out += NameAt(n == 3 ? settings.short_month_names : settings.long_month_names, t.month);
        }
        break;
      case 'y':
        // yy gives the year mod 100, so 2024 gives "24". Three or more y's give at least four
        // digits.
        if (n <= 2) {
          AppendNumber(out, t.year % 100, n);
        } else {
          AppendNumber(out, t.year, 4);
        }
        break;
      case 'h':
        // This is the 12-hour clock: hours 0 and 12 show 12, and 13 shows 1. Runs longer than two
        // still pad only to two digits.
        AppendNumber(out, t.hour % 12 == 0 ? 12 : t.hour % 12, std::min(n, 2));
        break;
      case 'H':
        AppendNumber(out, t.hour, std::min(n, 2));
        break;
      case 'm':
        AppendNumber(out, t.minute, std::min(n, 2));
        break;
      case 's':
        AppendNumber(out, t.second, std::min(n, 2));
        break;
      case 't': {
        const std::string& designator = t.hour < 12 ? settings.time_am : settings.time_pm;
        // The first byte is kept along with any UTF-8 continuation bytes (10xxxxxx) that follow
        // it.
        if (n == 1) {
          // The first character, which may take more than one byte.
          std::size_t length = designator.empty() ? 0 : 1;
          while (length < designator.size() &&
                 (static_cast<unsigned char>(designator[length]) & 0xC0) == 0x80) {
            ++length;
          }
          out.append(designator, 0, length);
        } else {
          out += designator;
        }
        break;
      }
      default:
        // Any other character is copied as it is, the whole run at once.
        out.append(count, c);
        break;
    }
    i += count;
  }
  return out;
}

std::string FormatDateStamp(int code, TDateTime date, const platform::RegionalSettings& settings) {
  if (date == 0) {
    date = Now();
  }
  // Dropping the fraction removes the time of day. Codes 1 and 2 use this for the date part, while
  // code 2 takes its time from the full value.
  const TDateTime day = std::trunc(date);
  std::string stamp;
  switch (code) {
    case 1:
      stamp = FormatDateTimePicture(settings.short_date_format, day, settings);
      break;
    case 2:
      stamp = FormatDateTimePicture(settings.short_date_format, day, settings) + "_" +
              FormatDateTimePicture(settings.short_time_format, date, settings);
      break;
    case 3:
      stamp = FormatDateTimePicture(settings.long_date_format, date, settings);
      break;
    case 4:
      stamp = FormatDateTimePicture(settings.long_date_format, date, settings) + "_" +
              FormatDateTimePicture(settings.short_time_format, date, settings);
      break;
    case 5:
      stamp = FormatDateTimePicture("yyyy-MM-dd", date, settings);
      break;
    case 6:
      stamp = FormatDateTimePicture("yyyy-MM-dd_HH-mm", date, settings);
      break;
    case 7:
      stamp = FormatDateTimePicture(" MMM-yyyy", date, settings);
      break;
    case 8:
      stamp = FormatDateTimePicture(" MM-yyyy", date, settings);
      break;
    case 9:
      stamp = FormatDateTimePicture(" yyyy-MM", date, settings);
      break;
    // An unknown code leaves the stamp empty.
    default:
      break;
  }
  // For example, "12/31/2024_10:30" becomes "12-31-2024_10-30".
  stamp = ReplaceChar(stamp, '/', '-');
  stamp = ReplaceChar(stamp, '\\', '-');
  return ReplaceChar(stamp, ':', '-');
}

std::string FormatDateStamp(int code, TDateTime date) {
  return FormatDateStamp(code, date, platform::UserRegionalSettings());
}

std::string DayName(int day) {
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  // 1 is Sunday through 7 Saturday; any other value gives "Unknown".
  return (day >= 1 && day <= 7) ? kNames[day - 1] : "Unknown";
}

}  // namespace brenvoll
