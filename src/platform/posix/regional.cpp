#include "platform/regional.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace brenvoll::platform {

namespace {

// Narrow and ordinary no-break spaces become plain blanks, so that names and
// pictures hold nothing a file name or a log line would show oddly.
std::string PlainBlanks(std::string_view text) {
  static constexpr std::string_view kSpaces[] = {"\u202F", "\u00A0"};
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    std::size_t taken = 1;
    char replacement = text.front();
    for (const std::string_view space : kSpaces) {
      if (text.starts_with(space)) {
        taken = space.size();
        replacement = ' ';
        break;
      }
    }
    result += replacement;
    text.remove_prefix(taken);
  }
  return result;
}

std::string Utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return PlainBlanks(result);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The Windows picture field for `count` repetitions of ICU's pattern letter,
// or the empty text for fields that pictures cannot show (era, time zone,
// fractions of a second and the like).
std::string PictureField(char letter, std::size_t count) {
  const auto repeat = [](std::size_t n, char c) { return std::string(n, c); };
  switch (letter) {
    case 'y':
    case 'Y':
    case 'u':
      return count == 2 ? "yy" : "yyyy";
    case 'M':
    case 'L':
      return repeat(count == 4 ? 4 : (count >= 3 ? 3 : count), 'M');
    case 'd':
      return repeat(count >= 2 ? 2 : 1, 'd');
    case 'E':
    case 'e':
    case 'c':
      return count == 4 ? "dddd" : "ddd";
    case 'a':
    case 'b':
    case 'B':
      return "tt";
    case 'h':
    case 'K':
      return repeat(count >= 2 ? 2 : 1, 'h');
    case 'H':
    case 'k':
      return repeat(count >= 2 ? 2 : 1, 'H');
    case 'm':
      return repeat(count >= 2 ? 2 : 1, 'm');
    case 's':
      return repeat(count >= 2 ? 2 : 1, 's');
    default:
      return {};
  }
}

// Converts an ICU date or time pattern (UTF-8) to a Windows-style picture.
// Quoted literals stay quoted (two quotes stand for one in both); other
// characters are literal in both.
std::string PictureFromPattern(const std::string& pattern) {
  std::string picture;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      // Copy the quoted run up to its closing quote, "''" included.
      std::size_t end = i + 1;
      while (end < pattern.size()) {
        if (pattern[end] == '\'') {
          if (end + 1 < pattern.size() && pattern[end + 1] == '\'') {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      const std::size_t stop = end < pattern.size() ? end + 1 : end;
      picture.append(pattern, i, stop - i);
      i = stop;
    } else if (IsAsciiLetter(c)) {
      std::size_t count = 1;
      while (i + count < pattern.size() && pattern[i + count] == c) {
        ++count;
      }
      const std::string field = PictureField(c, count);
      i += count;
      if (!field.empty()) {
        picture += field;
      } else if (!picture.empty() && picture.back() == ' ') {
        // A field left out takes the blank before it along.
        picture.pop_back();
      } else {
        while (i < pattern.size() && pattern[i] == ' ') {
          ++i;
        }
      }
    } else {
      picture += c;
      ++i;
    }
  }
  return picture;
}

std::string DatePicture(const icu::Locale& locale, icu::DateFormat::EStyle date_style,
                        icu::DateFormat::EStyle time_style, const char* fallback) {
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(date_style, time_style, locale));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (simple == nullptr) {
    return fallback;
  }
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  const std::string picture = PictureFromPattern(Utf8(pattern));
  return picture.empty() ? std::string(fallback) : picture;
}

template <std::size_t N>
void CopyNames(const icu::UnicodeString* names, int32_t count, int32_t first,
               std::array<std::string, N>& out) {
  for (std::size_t i = 0; i < N; ++i) {
    const int32_t at = first + static_cast<int32_t>(i);
    if (names != nullptr && at < count) {
      out[i] = Utf8(names[at]);
    }
  }
}

// The ICU locale id of a POSIX locale name: the charset and modifier are cut
// off, and the C locale stands for United States English.
std::string IcuLocaleId(const char* locale_name) {
  std::string name = locale_name != nullptr ? locale_name : "";
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") {
    return "en_US";
  }
  return name;
}

const char* UserLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "";
}

}  // namespace

RegionalSettings RegionalSettingsForLocale(const char* locale_name) {
  const icu::Locale locale(IcuLocaleId(locale_name).c_str());
  RegionalSettings settings;
  using Style = icu::DateFormat::EStyle;
  settings.short_date_format = DatePicture(locale, Style::kShort, Style::kNone, "M/d/yyyy");
  settings.long_date_format = DatePicture(locale, Style::kFull, Style::kNone, "dddd, MMMM d, yyyy");
  settings.short_time_format = DatePicture(locale, Style::kNone, Style::kShort, "h:mm tt");
  settings.long_time_format = DatePicture(locale, Style::kNone, Style::kMedium, "h:mm:ss tt");

  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getShortMonths(count);
    CopyNames(names, count, 0, settings.short_month_names);
    names = symbols.getMonths(count);
    CopyNames(names, count, 0, settings.long_month_names);
    // ICU counts weekdays from 1 (Sunday).
    names = symbols.getShortWeekdays(count);
    CopyNames(names, count, 1, settings.short_day_names);
    names = symbols.getWeekdays(count);
    CopyNames(names, count, 1, settings.long_day_names);
    names = symbols.getAmPmStrings(count);
    if (names != nullptr && count >= 2) {
      settings.time_am = Utf8(names[0]);
      settings.time_pm = Utf8(names[1]);
    }
  }
  return settings;
}

const RegionalSettings& UserRegionalSettings() {
  static const RegionalSettings settings = RegionalSettingsForLocale(UserLocaleName());
  return settings;
}

}  // namespace brenvoll::platform
